#include "framework/Control.h"

#include "framework/Dispatch.h"
#include "framework/Window.h"
#include "framework/qt/Controls.h"
#include "framework/qt/Peers.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

namespace fw {
namespace detail {
namespace {

// Turns the native widget's pointer events into the control's events.
class ControlEventFilter : public QObject {
 public:
  explicit ControlEventFilter(Control& control) : control_(control) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter:
        if (control_.MouseEnter) guarded(control_.MouseEnter);
        break;
      case QEvent::Leave:
        if (control_.MouseExit) guarded(control_.MouseExit);
        break;
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!control_.MouseDown || mouse->button() != Qt::LeftButton) break;
        QPoint p = mouse->position().toPoint();
        // A press the control does not take goes on to the window.
        return guardedBool([&] { return control_.MouseDown(p.x(), p.y()); }, false);
      }
      default:
        break;
    }
    return false;
  }

 private:
  Control& control_;
};

}  // namespace

// The name of the filter object that a control puts on its native widget.
constexpr const char* kControlEventsName = "fw.controlEvents";

ControlPeer::~ControlPeer() {
  if (!widget) return;
  if (!widget->parent()) {
    delete widget.data();
    return;
  }
  // The native widget lives on with its window's widgets for a while (until their deferred
  // deletion); events that reach it from now on must not find the control that is going.
  for (auto* filter : widget->findChildren<QObject*>(kControlEventsName, Qt::FindDirectChildrenOnly)) delete filter;
}

void ControlPeer::setGeometry(int left, int top, int width, int height) {
  if (!widget) return;
  // The control of a full-screen window is placed in screen pixels; any other in design pixels.
  Window* window = owner ? owner->window() : nullptr;
  const double scale = window && window->design().fullScreen ? 1.0 : designScale();
  const int x = scaledEdge(left, scale), y = scaledEdge(top, scale);
  widget->setGeometry(x, y, scaledEdge(left + width, scale) - x, scaledEdge(top + height, scale) - y);
}

void ControlPeer::attach(QWidget* parent, Control& control) {
  owner = &control;
  if (!widget) return;
  widget->setParent(parent);
  auto* filter = new ControlEventFilter(control);
  filter->setObjectName(kControlEventsName);
  filter->setParent(widget);
  widget->installEventFilter(filter);
  widget->setVisible(visibleWhenAttached);
}

}  // namespace detail

Control::Control(std::unique_ptr<detail::ControlPeer> peer) : peer_(std::move(peer)) {}

Control::~Control() = default;

int Control::Left() const { return bounds_.left; }
int Control::Top() const { return bounds_.top; }
int Control::Width() const { return bounds_.width; }
int Control::Height() const { return bounds_.height; }

void Control::setLeft(int left) { setBounds(left, Top(), Width(), Height()); }
void Control::setTop(int top) { setBounds(Left(), top, Width(), Height()); }
void Control::setWidth(int width) { setBounds(Left(), Top(), width, Height()); }
void Control::setHeight(int height) { setBounds(Left(), Top(), Width(), height); }

void Control::setBounds(int left, int top, int width, int height) {
  bounds_ = {left, top, std::max(0, width), std::max(0, height)};
  peer_->setGeometry(bounds_.left, bounds_.top, bounds_.width, bounds_.height);
}

void Control::raiseOpen() {
  if (Open) guarded(Open);
}

bool Control::Visible() const {
  if (!peer_->widget) return false;
  return peer_->widget->parent() ? !peer_->widget->isHidden() : peer_->visibleWhenAttached;
}

void Control::setVisible(bool visible) {
  if (!peer_->widget) return;
  // Without a parent the widget would show as a window of its own.
  if (!peer_->widget->parent()) {
    peer_->visibleWhenAttached = visible;
    return;
  }
  peer_->widget->setVisible(visible);
}

bool Control::Enabled() const { return peer_->widget && peer_->widget->isEnabled(); }

void Control::setEnabled(bool enabled) {
  if (peer_->widget) peer_->widget->setEnabled(enabled);
}

void Control::setHelpTag(const std::string& text) {
  helpTag_ = text;
  if (peer_->widget) peer_->widget->setToolTip(QString::fromStdString(text));
}

void Control::setMouseCursor(Cursor cursor) {
  mouseCursor_ = cursor;
  if (peer_->widget) peer_->widget->setCursor(detail::cursorShape(cursor));
}

std::shared_ptr<Control> findControl(const std::vector<std::shared_ptr<Control>>& controls, const std::string& name,
                                     int index) {
  for (auto& control : controls) {
    if (control->Name() == name && (index < 0 || control->Index() == index)) return control;
  }
  return nullptr;
}

}  // namespace fw
