#pragma once
// Private to the framework: the toolkit objects behind the public classes.

#include "framework/Control.h"
#include "framework/Picture.h"
#include "framework/Window.h"
#include "framework/qt/WindowPlace.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace fw::detail {

struct CapturedFrame;
struct KeptPixels;

struct PicturePeer {
  explicit PicturePeer(QImage pixels);
  ~PicturePeer();
  // The picture's size, whether its pixels are raw or only packed.
  QSize size() const;

  // The pixels; null for a kept frame whose group holds them packed only (`kept`).
  QImage image;
  // Only on pictures made by the screen capture: what the next capture needs to know of the
  // drawing into this one (framework/qt/CapturedFrame.h).
  std::unique_ptr<CapturedFrame> frame;
  // Only on captured frames kept for a recording: their group (framework/qt/KeptFrames.h).
  std::shared_ptr<KeptPixels> kept;
};

struct GraphicsPeer {
  // Exactly one target: a picture's pixels, or a widget whose font is measured.
  QImage* image = nullptr;
  PicturePeer* picture = nullptr;  // the picture whose `image` this is
  QPointer<QWidget> widget;
  int width = 0;
  int height = 0;
};

struct ControlPeer {
  explicit ControlPeer(QWidget* nativeWidget) : widget(nativeWidget) {}
  virtual ~ControlPeer();
  // Places the native widget into `parent` (a window's content area or a container's).
  virtual void attach(QWidget* parent, Control& owner);
  // Places the native widget, in its parent's coordinates (a container lays out its controls).
  virtual void setGeometry(int left, int top, int width, int height);
  QPointer<QWidget> widget;
  Control* owner = nullptr;
  // Visible asked for before the control is placed in a window; the widget shows once it is.
  bool visibleWhenAttached = true;
};

struct WindowPeer {
  explicit WindowPeer(Window& owner);
  ~WindowPeer();
  Window& owner;
  QPointer<QWidget> host;     // the top-level widget
  QPointer<QWidget> content;  // the content area, where the controls live
  QPointer<QWidget> menuBar;  // the in-window menu bar, when shown
  std::function<void()> endModal;
  PlaceState place;
};

// The toolkit's pointer shape for a Cursor.
Qt::CursorShape cursorShape(Cursor cursor);

// The in-window menu bar, built by the menu-bar implementation for every window whose design
// shows it; null when the application has none.
void setWindowMenuBarFactory(std::function<QWidget*(QWidget* host)> factory);

// Draws `sourceRect` of `source` into `targetRect` of `target`, scaled to fit; `transparent` is the
// drawn picture's Transparent mode.
void paintPicture(QImage& target, const QImage& source, int transparent, const QRect& targetRect,
                  const QRect& sourceRect);

}  // namespace fw::detail
