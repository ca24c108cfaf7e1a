#pragma once
// A control made of controls: a subclass describes its design size in Layout and its own
// controls in CreateControls, like a window, and is embedded in a window (or another container)
// with addControl. Its controls are placed in the container's coordinates (origin at its top left).
//
// The container builds itself (Layout, then CreateControls) when it is embedded. Placed at another
// size than its design size, its controls follow their locked edges: a control locked left and
// right grows and shrinks with the container, one locked right only moves with the right edge, and
// so on vertically. The Open events of its controls come when the holding window opens, before the
// container's own.

#include "framework/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

struct ContainerDesign {
  int width = 300;
  int height = 300;
};

class ContainerControl : public Control {
 public:
  ContainerControl();
  ~ContainerControl() override;

  // Building steps, run once when the container is embedded.
  virtual void Layout() {}
  virtual void CreateControls() {}

  // Sets the design size, the size its controls are designed for.
  void applyDesign(const ContainerDesign& design);

  // Controls registered under a name (and an index for members of a control set).
  void addControl(const std::string& name, std::shared_ptr<Control> control, int index = -1);
  std::shared_ptr<Control> _ControlByName(const std::string& name) const;
  std::shared_ptr<Control> _ControlByNameIndex(const std::string& name, int index) const;
  const std::vector<std::shared_ptr<Control>>& controls() const { return controls_; }

  // The control registered under `name` (and `index`), as T; NilObjectException when none.
  template <typename T>
  std::shared_ptr<T> control(const std::string& name, int index = -1) const {
    if (auto typed = std::dynamic_pointer_cast<T>(findControl(controls_, name, index))) return typed;
    throwMissingControl(name);
  }

 private:
  friend struct ContainerPeer;

  void build();
  // Moves and sizes the controls for a change of the container's size, by their locks.
  void followSize(int width, int height);
  void raiseOpen() override;
  [[noreturn]] static void throwMissingControl(const std::string& name);

  std::vector<std::shared_ptr<Control>> controls_;
  bool built_ = false;
  // The size the controls are laid out for.
  int laidOutWidth_ = 0;
  int laidOutHeight_ = 0;
};

}  // namespace fw
