// Localised texts. A translation is a UTF-8 file "<language>.strings" in the resources folder,
// "de_CH.strings" or "de.strings" for example, with one "key = text" line per translated text.
// Lines starting with "#" and empty lines are skipped. In the text, \r stands for a carriage
// return (the line break of stored texts), \n for a line feed, \t for a tab and \\ for a backslash.
// The language is the user's, from LANGUAGE, LC_ALL, LC_MESSAGES or LANG, in that order.

#include "framework/System.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace fw {
namespace {

std::string userLanguage() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string language(value);
    language = language.substr(0, language.find(':'));
    language = language.substr(0, language.find('.'));
    language = language.substr(0, language.find('@'));
    if (language.empty() || language == "C" || language == "POSIX") return {};
    return language;
  }
  return {};
}

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    switch (next) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += next;
        break;
    }
  }
  return out;
}

using Table = std::map<std::string, std::string>;

Table readTable(const std::string& path) {
  Table table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto split = line.find(" = ");
    if (split == std::string::npos) continue;
    table[line.substr(0, split)] = unescape(line.substr(split + 3));
  }
  return table;
}

// Tables are read once per file; keyed by path so a test can point at another folder.
const Table& tableFor(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, Table> tables;
  std::lock_guard lock(mutex);
  auto found = tables.find(path);
  if (found == tables.end()) found = tables.emplace(path, readTable(path)).first;
  return found->second;
}

}  // namespace

std::string GetLocalizedString(const std::string& key, const std::string& defaultText, const std::string& language) {
  std::string wanted = language.empty() ? userLanguage() : language;
  if (wanted.empty()) return defaultText;
  std::string folder = resourcesFolderPath();
  std::string base = wanted.substr(0, wanted.find('_'));
  for (const std::string& candidate : {wanted, base}) {
    const Table& table = tableFor(folder + "/" + candidate + ".strings");
    auto found = table.find(key);
    if (found != table.end()) return found->second;
  }
  return defaultText;
}

}  // namespace fw
