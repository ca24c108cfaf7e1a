#pragma once
// Controls placed in a window (or in a container control). Positions are in the coordinates of
// the window's content area, also for a control drawn inside a group box.

#include "framework/Cursor.h"

#include <functional>
#include <memory>
#include <string>

namespace fw {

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
  // The window that holds the control; null before it is added to one.
  Window* window() const { return window_; }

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

private:
  friend class Window;
  friend struct detail::ControlPeer;

  std::unique_ptr<detail::ControlPeer> peer_;
  std::string name_;
  int index_ = -1;
  Window* window_ = nullptr;
  std::string helpTag_;
  Locks locks_;
  Cursor mouseCursor_ = Cursor::StandardPointer;
};

}  // namespace fw
