#pragma once
// Private to the framework: the toolkit widgets that make a Window.

#include "framework/Window.h"

#include <QWidget>

#include <memory>

namespace fw::detail {

// The top-level widget: frame, title, in-window menu bar above the content area.
class WindowHost : public QWidget {
 public:
  explicit WindowHost(Window& owner);
  Window* owner;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// The content area: backdrop, background colour, mouse events in its own coordinates.
class WindowContent : public QWidget {
 public:
  WindowContent(Window& owner, QWidget* parent);
  Window* owner;
  std::shared_ptr<Picture> backdrop;
  // Without a compositor, what lay under the content area when the window was shown, blended over
  // the face and the controls at the window's transparency (see ScreenUnderlay.h).
  QImage underlay;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool pressTaken_ = false;
};

}  // namespace fw::detail
