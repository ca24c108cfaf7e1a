/*
 * Looks up a key's value, throwing KeyNotFoundException with the key named when it is absent.
 */
#include "framework/Dictionary.h"

namespace fw {

const std::string& Dictionary::Value(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) throw KeyNotFoundException("The dictionary has no key \"" + key + "\".");
  return found->second;
}

}  // namespace fw
