#pragma once
// Windows of the program. A subclass describes its window in Layout (design settings) and
// CreateControls (its controls, registered by name), and answers the window events it cares for.
//
// Coordinates: Left and Top are global screen pixels of the window's top-left corner, frame
// included, origin at the main screen's top left; Width and Height are the content area's. Mouse
// positions handed to the events are content-area pixels; a full-screen window covers the main
// screen, so for it they equal global screen pixels.

#include "framework/Cursor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Control;
class Graphics;
class Picture;

namespace detail {
struct WindowPeer;
}

struct WindowDesign {
  int width = 300;
  int height = 300;
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 32000;
  int maxHeight = 32000;
  // 0 document window, 2 modal dialog, 3 floating window, 4 plain box (no title bar).
  int frame = 0;
  // Covers the main screen, without title bar.
  bool fullScreen = false;
  // Shows the application's menu bar at the top of the window (where the desktop keeps no global one).
  bool menuBarVisible = true;
  bool hasBackColor = false;
  std::uint32_t backColor = 0xFFFFFF;  // 0xRRGGBB
  std::string title;
  bool visible = false;
  bool closeButton = true;
  bool resizeable = false;
  bool liveResize = false;
  bool maximizeButton = false;
  bool minimizeButton = false;
  bool composite = false;
  // 0: the platform's default place.
  int placement = 0;
};

class Window : public std::enable_shared_from_this<Window> {
 public:
  // `className` names the class for _GetImplicitWindow ("MainWindow.MainWindow" finds the open
  // window made with className "MainWindow").
  explicit Window(std::string className);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& className() const { return className_; }

  // Builds the window: Layout, CreateControls, then the Open events of the controls and of the
  // window. The window stays invisible unless its design says otherwise, and is open from now on
  // (_GetImplicitWindow finds it) until Close.
  void Constructor();

  // Building steps, run by Constructor.
  virtual void Layout() {}
  virtual void CreateControls() {}

  // Window events.
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual void Event_Activate() {}
  virtual void Event_Deactivate() {}
  // The shown window was moved from outside the program: by the user, or by another program. The
  // window manager's placement at each showing and the program's own moves raise none.
  virtual void Event_Moved() {}
  virtual void Event_MouseEnter() {}
  virtual void Event_MouseExit() {}
  virtual void Event_MouseMove(int x, int y) { (void)x, (void)y; }
  // Answer true to take the press: the drags and the release that follow come to this window.
  virtual bool Event_MouseDown(int x, int y) {
    (void)x, (void)y;
    return false;
  }
  virtual void Event_MouseDrag(int x, int y) { (void)x, (void)y; }
  virtual void Event_MouseUp(int x, int y) { (void)x, (void)y; }

  void Show();
  // Shows the window and returns when it has closed. The event loop, timers, menus and hot keys keep
  // running meanwhile; other windows stay usable. Returns at once when the application quits.
  // A full-screen window first waits until no message box is open, and holds back the boxes that
  // other threads ask for until it has closed. Without a display the window is not shown and its
  // single-shot timers fire at once, in the order they are due, until it has closed.
  void ShowModal();
  // Hides without closing: the window stays open with its state.
  void Hide();
  // Closes the window for good: Event_Close, then it is gone from the screen and from the open
  // windows; a modal wait on it ends.
  void Close();
  // Redraws the window now (the background too when `eraseBackground`).
  void Refresh(bool eraseBackground = true);

  bool isOpen() const { return open_; }
  bool Visible() const;

  void applyDesign(const WindowDesign& design);
  const WindowDesign& design() const { return design_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void setLeft(int left);
  void setTop(int top);
  void setWidth(int width);
  void setHeight(int height);

  std::string Title() const;
  void setTitle(const std::string& title);

  void setMouseCursor(Cursor cursor);

  // The picture drawn as the window's face, under its controls; null for none.
  void setBackdrop(std::shared_ptr<Picture> picture);

  // 0 opaque to 255 invisible, mapped linearly onto the window's opacity.
  void SetTransparency(int transparency);
  int Transparency() const { return transparency_; }

  // A drawing context of the window, for measuring text in the window's font.
  Graphics& graphics();

  // Controls registered under a name (and an index for members of a control set).
  void addControl(const std::string& name, std::shared_ptr<Control> control, int index = -1);
  std::shared_ptr<Control> _ControlByName(const std::string& name) const;
  std::shared_ptr<Control> _ControlByNameIndex(const std::string& name, int index) const;
  const std::vector<std::shared_ptr<Control>>& controls() const { return controls_; }

  // The control registered under `name` (and `index`), as T; NilObjectException when none.
  template <typename T>
  std::shared_ptr<T> control(const std::string& name, int index = -1) const {
    auto found = index < 0 ? _ControlByName(name) : _ControlByNameIndex(name, index);
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed) throwMissingControl(name);
    return typed;
  }

  detail::WindowPeer& peer() const { return *peer_; }

 private:
  [[noreturn]] static void throwMissingControl(const std::string& name);
  friend struct detail::WindowPeer;

  std::string className_;
  WindowDesign design_;
  std::unique_ptr<detail::WindowPeer> peer_;
  std::vector<std::shared_ptr<Control>> controls_;
  std::unique_ptr<Graphics> graphics_;
  bool open_ = false;
  int transparency_ = 0;
};

// The open window of the class named "<Class>.<Class>", or null.
std::shared_ptr<Window> _GetImplicitWindow(const std::string& qualifiedName);

// The window accessor of the design: the open window of class T, or a newly built, invisible one.
template <typename T>
std::shared_ptr<T> implicitWindow(const std::string& className) {
  if (auto open = std::dynamic_pointer_cast<T>(_GetImplicitWindow(className + "." + className))) return open;
  auto window = std::make_shared<T>();
  window->Constructor();
  return window;
}

}  // namespace fw
