#pragma once
// A small key/value store read from a text file of lines "key = value". It knows only the line
// syntax; the keys and their meaning belong to its users. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace fw {
class Dictionary;
class FolderItem;
}  // namespace fw

namespace CommonPreferencesModule {

// Key to value, as read. Made, empty, by the first loadFile that opens a file; never cleared, so a
// later loadFile adds to it.
extern std::shared_ptr<fw::Dictionary> dictionary_;
// Whether the last loadFile read its file to the end.
extern bool isFileLoaded_;

// Reads the file's lines into the store: empty lines and lines starting with "#" are skipped; any
// other line is split at its first " = " into key and value, both trimmed, and the later of two
// lines with the same key wins; a line without " = " gives nothing. A missing file, or one that
// cannot be opened, leaves the store as it was. Never shows a message.
void loadFile(const std::shared_ptr<fw::FolderItem>& file);
bool isFileLoaded();

// True when the store holds the key with a value that is not the empty text.
bool isValueOfVariableDefined(const std::string& key);
// The key's value; the empty text when the key is absent.
std::string getStringOfVariable(const std::string& key);
// True only when the key's value is exactly "True".
bool getBooleanOfVariable(const std::string& key);
std::string getStringFromBoolean(bool value);
// The key's value as a number (its leading decimal number); 0 when the key is absent.
double getDoubleOfVariable(const std::string& key);
// getDoubleOfVariable without its fraction; values beyond the 32-bit range saturate.
std::int32_t getIntegerOfVariable(const std::string& key);

}  // namespace CommonPreferencesModule
