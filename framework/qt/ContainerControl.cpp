/*
 * Hosts child controls in a plain widget. The container builds its content the first time it is
 * attached, and on a resize it moves or stretches each child according to its locks. Children are
 * named, attached to the container's widget and kept in controls_ for lookup by name and index.
 */
#include "framework/ContainerControl.h"

#include "framework/Errors.h"
#include "framework/qt/Controls.h"
#include "framework/qt/Peers.h"

#include <QWidget>

namespace fw {

// The container's area: building on embedding, and its controls following a new size.
struct ContainerPeer : detail::ControlPeer {
  using ControlPeer::ControlPeer;

  void attach(QWidget* parent, Control& control) override {
    ControlPeer::attach(parent, control);
    // Attaching runs first, so the container has its parent widget before Layout and
    // CreateControls run.
    static_cast<ContainerControl&>(control).build();
  }

  void setGeometry(int left, int top, int width, int height) override {
    ControlPeer::setGeometry(left, top, width, height);
    // owner is only set by attach, so geometry set before attaching does not reach the children.
    if (owner) static_cast<ContainerControl*>(owner)->followSize(width, height);
  }
};

ContainerControl::ContainerControl() : Control(std::make_unique<ContainerPeer>(new QWidget)) {}

ContainerControl::~ContainerControl() = default;

void ContainerControl::build() {
  // Repeated attaches do not lay out or create controls twice.
  if (built_) return;
  built_ = true;
  Layout();
  CreateControls();
}

void ContainerControl::applyDesign(const ContainerDesign& design) {
  const double scale = detail::designScale();
  if (peer().widget)
    peer().widget->resize(detail::scaledEdge(design.width, scale), detail::scaledEdge(design.height, scale));
  // The laid-out size is kept in design units, which is what setGeometry passes to followSize
  // later.
  laidOutWidth_ = design.width;
  laidOutHeight_ = design.height;
}

void ContainerControl::followSize(int width, int height) {
  // For example, if the container was laid out 300 wide and is now 340, dx is 40.
  int dx = width - laidOutWidth_;
  int dy = height - laidOutHeight_;
  laidOutWidth_ = width;
  laidOutHeight_ = height;
  if (dx == 0 && dy == 0) return;
  for (auto& control : controls_) {
    Locks locks = control->locks();
    int left = control->Left(), top = control->Top(), w = control->Width(), h = control->Height();
    // With dx 40: a child locked both left and right grows from 100 to 140 wide, one locked right
    // only moves from left 200 to 240, and one locked left only stays where it is.
    if (locks.right && locks.left) w += dx;
    if (locks.right && !locks.left) left += dx;
    if (locks.bottom && locks.top) h += dy;
    if (locks.bottom && !locks.top) top += dy;
    control->setBounds(left, top, w, h);
  }
}

void ContainerControl::addControl(const std::string& name, std::shared_ptr<Control> control, int index) {
  requireObject(control, "control");
  control->name_ = name;
  control->index_ = index;
  // The child is attached to the container's widget before it is stored, so a failing attach
  // leaves it out of the list.
  control->peer().attach(peer().widget, *control);
  controls_.push_back(std::move(control));
}

std::shared_ptr<Control> ContainerControl::_ControlByName(const std::string& name) const {
  return findControl(controls_, name);
}

std::shared_ptr<Control> ContainerControl::_ControlByNameIndex(const std::string& name, int index) const {
  return findControl(controls_, name, index);
}

void ContainerControl::raiseOpen() {
  // Children get the open event before the container itself does.
  for (auto& control : controls_) control->raiseOpen();
  Control::raiseOpen();
}

void ContainerControl::throwMissingControl(const std::string& name) {
  throw NilObjectException("The container has no control named \"" + name + "\".");
}

}  // namespace fw
