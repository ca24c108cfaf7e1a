/*
 * Keeps, under one mutex, a map from each target path to the replacement being written in its
 * place, so any thread can look up where a target stands now.
 */
#include "framework/posix/FileReplacement.h"

#include <map>
#include <mutex>

namespace fw::detail {
namespace {

std::mutex gMutex;
std::map<std::string, std::string>& replacements() {
  static std::map<std::string, std::string> byTarget;
  return byTarget;
}

}  // namespace

void beginReplacement(const std::string& target, const std::string& replacement) {
  std::lock_guard lock(gMutex);
  replacements()[target] = replacement;
}

void endReplacement(const std::string& target, const std::string& replacement) {
  std::lock_guard lock(gMutex);
  auto found = replacements().find(target);
  // Only the registered replacement can end it: a later beginReplacement for the same target has
  // overwritten the entry and keeps it.
  if (found != replacements().end() && found->second == replacement) replacements().erase(found);
}

std::string currentPathOf(const std::string& target) {
  std::lock_guard lock(gMutex);
  auto found = replacements().find(target);
  return found == replacements().end() ? target : found->second;
}

}  // namespace fw::detail
