#pragma once
// Controls placed in a window (or in a container control). Positions are in the coordinates of
// the window's content area, also for a control drawn inside a group box.

#include "framework/Cursor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class ContainerControl;
class Window;

namespace detail {
struct ControlPeer;
}

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  // The member's number in its control set; -1 for a control outside any set.
  int Index() const { return index_; }
  // The window that holds the control; null before it is added to one (and for a control of a
  // container control).
  Window* window() const { return window_; }
  // The control it is drawn inside (a group box), or null for the window itself. Only a record:
  // the position stays in window coordinates.
  Control* Parent() const { return parent_; }
  void setParent(Control* parent) { parent_ = parent; }

  // The place and size last given, in design pixels (see framework/qt/Controls.h for how they
  // become screen pixels).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void setLeft(int left);
  void setTop(int top);
  void setWidth(int width);
  void setHeight(int height);
  void setBounds(int left, int top, int width, int height);

  bool Visible() const;
  void setVisible(bool visible);
  bool Enabled() const;
  void setEnabled(bool enabled);

  // Shown as the control's tooltip.
  std::string HelpTag() const { return helpTag_; }
  void setHelpTag(const std::string& text);

  // The pointer shown while the pointer is over the control.
  Cursor MouseCursor() const { return mouseCursor_; }
  void setMouseCursor(Cursor cursor);

  // Which edges follow the parent when it is resized (a container placed at another size).
  struct Locks {
    bool left = true, top = true, right = false, bottom = false;
  };
  Locks locks() const { return locks_; }
  void setLocks(Locks locks) { locks_ = locks; }

  // Events, each optional. Open is raised once, when the window that holds the control is built.
  std::function<void()> Open;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;
  // Answer true to take the press; otherwise it goes on to the window.
  std::function<bool(int x, int y)> MouseDown;

  detail::ControlPeer& peer() const { return *peer_; }

 protected:
  explicit Control(std::unique_ptr<detail::ControlPeer> peer);
  // For a control set's member that knows its number before it is registered.
  void setIndex(int index) { index_ = index; }

 private:
  friend class ContainerControl;
  friend class Window;
  friend struct detail::ControlPeer;

  // Raises Open; a container raises its own controls' Open events first.
  virtual void raiseOpen();

  std::unique_ptr<detail::ControlPeer> peer_;
  std::string name_;
  int index_ = -1;
  Window* window_ = nullptr;
  Control* parent_ = nullptr;
  std::string helpTag_;
  struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
  } bounds_;
  Locks locks_;
  Cursor mouseCursor_ = Cursor::StandardPointer;
};

// The first of `controls` registered under `name`, and with that index unless `index` is negative;
// null when there is none.
std::shared_ptr<Control> findControl(const std::vector<std::shared_ptr<Control>>& controls, const std::string& name,
                                     int index = -1);

}  // namespace fw
