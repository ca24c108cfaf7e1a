#pragma once
// A map from key texts to value texts. Keys compare exactly: letter case counts.

#include "framework/Errors.h"

#include <map>
#include <string>

namespace fw {

// A key that a Dictionary does not hold was asked for.
class KeyNotFoundException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string typeName() const override { return "KeyNotFoundException"; }
};

class Dictionary {
 public:
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  // The key's value; KeyNotFoundException when the key is absent.
  const std::string& Value(const std::string& key) const;
  // Stores the value under the key, replacing what the key held.
  void setValue(const std::string& key, std::string value) { values_[key] = std::move(value); }
  int Count() const { return static_cast<int>(values_.size()); }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace fw
