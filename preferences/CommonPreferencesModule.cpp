/*
 * Parses "key = value" lines into one shared dictionary and reads values back as text, boolean or
 * number. Every getter treats a missing dictionary or a missing key as empty, false or zero.
 */
#include "preferences/CommonPreferencesModule.h"

#include "framework/Dictionary.h"
#include "framework/Dispatch.h"
#include "framework/FolderItem.h"
#include "framework/Text.h"
#include "framework/TextInputStream.h"

namespace CommonPreferencesModule {

std::shared_ptr<fw::Dictionary> dictionary_;
bool isFileLoaded_ = false;

void loadFile(const std::shared_ptr<fw::FolderItem>& file) {
  // It is cleared first, so any early return leaves it false.
  isFileLoaded_ = false;
  if (!file || !file->Exists()) return;
  auto stream = fw::TextInputStream::Open(*file);
  if (!stream) return;
  if (!dictionary_) dictionary_ = std::make_shared<fw::Dictionary>();
  while (!stream->EndOfFile()) {
    std::string line = stream->ReadLine();
    if (!line.empty() && fw::Left(line, 1) != "#") {
      // InStr gives a 1-based position, and 0 when absent. For "a = b" it gives 2, so the key is
      // Left(line, 1) = "a" and the value is Mid(line, 5) = "b".
      int position = fw::InStr(line, " = ");
      if (position > 0) {
        dictionary_->setValue(fw::Trim(fw::Left(line, position - 1)), fw::Trim(fw::Mid(line, position + 3)));
      }
    }
    // Lets the framework do its background work between lines of a long file.
    fw::RuntimeBackgroundTask();
  }
  // It is set only after the last line is read, so a file that stops early never counts as loaded.
  isFileLoaded_ = true;
  stream->Close();
}

bool isFileLoaded() { return isFileLoaded_; }

bool isValueOfVariableDefined(const std::string& key) {
  return dictionary_ && dictionary_->HasKey(key) && !dictionary_->Value(key).empty();
}

std::string getStringOfVariable(const std::string& key) {
  if (!dictionary_ || !dictionary_->HasKey(key)) return {};
  return dictionary_->Value(key);
}

bool getBooleanOfVariable(const std::string& key) {
  return dictionary_ && dictionary_->HasKey(key) && dictionary_->Value(key) == "True";
}

std::string getStringFromBoolean(bool value) { return value ? "True" : "False"; }

double getDoubleOfVariable(const std::string& key) {
  if (!dictionary_ || !dictionary_->HasKey(key)) return 0;
  return fw::CDbl(dictionary_->Value(key));
}

std::int32_t getIntegerOfVariable(const std::string& key) { return fw::ToInt32(getDoubleOfVariable(key)); }

}  // namespace CommonPreferencesModule
