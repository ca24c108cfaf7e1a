/*
 * Looks up a menu's child entries, by name through a linear scan or by position with a bounds
 * check.
 */
#include "framework/MenuItem.h"

#include "framework/Errors.h"

namespace fw {

std::shared_ptr<MenuItem> MenuItem::Child(const std::string& name) const {
  for (const auto& child : children_) {
    // The first child with a matching name wins; when none matches, null comes back.
    if (child->Name() == name) return child;
  }
  return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw OutOfBoundsException("The menu has no entry " + std::to_string(index) + ".");
  }
  return children_[static_cast<size_t>(index)];
}

}  // namespace fw
