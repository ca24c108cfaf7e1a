#include "recording/SelectionWindow.h"

#include "app/App.h"
#include "framework/Application.h"
#include "framework/Cursor.h"
#include "framework/Graphics.h"
#include "framework/Rectangle.h"
#include "framework/Screen.h"
#include "framework/Text.h"
#include "recording/RegionWindow.h"

#include <cstdint>

namespace {

// Room between the pointer and the read-out window, and the height kept free above it, in pixels.
constexpr int kReadOutGap = 10;
constexpr int kReadOutTitleHeight = 15;
// The region taken by a release without a drag: 320 by 240, centred on the release point.
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;

}  // namespace

void SelectionWindow::Layout() {
  // Full screen: covers the main screen, so the design size never shows. Not visible, resizeable or
  // closeable.
  applyDesign({.width = 640,
               .height = 480,
               .minWidth = 640,
               .minHeight = 480,
               .maxWidth = 640,
               .maxHeight = 480,
               .frame = 0,
               .fullScreen = true,
               .menuBarVisible = false,
               .hasBackColor = true,
               .backColor = 0x000000,
               .title = "",
               .visible = false,
               .closeButton = false});
}

void SelectionWindow::CreateControls() { _CreateControls0(); }

void SelectionWindow::_CreateControls0() {
  auto rectangle = std::make_shared<fw::Rectangle>();
  addControl("SelectionRectangle", rectangle);
  // Hidden until the first press, which places and sizes it.
  rectangle->setBounds(10, 10, 10, 10);
  rectangle->setVisible(false);
  rectangle->setFillColor(0xFFFFFF);
  rectangle->setBorderWidth(0);
  rectangle->setTopLeftColor(0x000000);
  rectangle->setBottomRightColor(0x000000);
  rectangle->setEnabled(true);
  rectangle->setLocks({.left = true, .top = true, .right = false, .bottom = false});
  rectangle->setHelpTag("");
}

std::shared_ptr<fw::Rectangle> SelectionWindow::SelectionRectangle() const {
  return control<fw::Rectangle>("SelectionRectangle");
}

void SelectionWindow::placeReadOut(int x, int y, const std::string& text) {
  auto readOut = RegionWindow();
  readOut->setWidth(static_cast<std::int32_t>(readOut->graphics().StringWidth(text)) + 10);
  std::int32_t width = readOut->Width();
  // The side test is strict: a read-out that would end exactly at the screen's right edge goes left.
  if (x + kReadOutGap + width < fw::Screen(0).Width) {
    readOut->setLeft(x + kReadOutGap);
  } else {
    readOut->setLeft(x - kReadOutGap - width);
  }
  if (y - kReadOutGap - kReadOutTitleHeight > 0) {
    readOut->setTop(y - kReadOutGap);
  } else {
    readOut->setTop(y + kReadOutGap + kReadOutTitleHeight);
  }
  readOut->setTitle(text);
}

bool SelectionWindow::Event_MouseDown(int x, int y) {
  App& application = app();
  application.selectionLeft_ = x;
  application.selectionWidth_ = 0;
  application.selectionTop_ = y;
  application.selectionHeight_ = 0;
  auto rectangle = SelectionRectangle();
  rectangle->setLeft(application.selectionLeft_);
  rectangle->setTop(application.selectionTop_);
  rectangle->setWidth(application.selectionWidth_);
  rectangle->setHeight(application.selectionHeight_);
  rectangle->setVisible(true);
  return true;
}

void SelectionWindow::Event_MouseDrag(int x, int y) {
  App& application = app();
  // The press point stays; only a pointer right of and below it gives the region an area.
  if (x > application.selectionLeft_ && y > application.selectionTop_) {
    application.selectionWidth_ = x - application.selectionLeft_;
    application.selectionHeight_ = y - application.selectionTop_;
  } else {
    application.selectionWidth_ = 0;
    application.selectionHeight_ = 0;
  }
  auto rectangle = SelectionRectangle();
  if (rectangle->Width() != application.selectionWidth_ || rectangle->Height() != application.selectionHeight_) {
    rectangle->setLeft(application.selectionLeft_);
    rectangle->setTop(application.selectionTop_);
    rectangle->setWidth(application.selectionWidth_);
    rectangle->setHeight(application.selectionHeight_);
  }
  std::string text = "X: " + fw::Str(application.selectionLeft_) + " + " + fw::Str(application.selectionWidth_) +
                     " = " + fw::Str(application.selectionLeft_ + application.selectionWidth_) +
                     " Y: " + fw::Str(application.selectionTop_) + " + " + fw::Str(application.selectionHeight_) +
                     " = " + fw::Str(application.selectionTop_ + application.selectionHeight_);
  placeReadOut(x, y, text);
}

void SelectionWindow::Event_MouseUp(int x, int y) {
  App& application = app();
  if (application.selectionWidth_ == 0 || application.selectionHeight_ == 0) {
    application.selectionLeft_ = x - kDefaultWidth / 2;
    application.selectionWidth_ = kDefaultWidth;
    application.selectionTop_ = y - kDefaultHeight / 2;
    application.selectionHeight_ = kDefaultHeight;
  }
  fw::HideApplication();
  RegionWindow()->Close();
  Close();
}

void SelectionWindow::Event_Open() {
  fw::BringApplicationToFront();
  // Half transparent: the screen shows through, darkened outside the region and lightened inside.
  SetTransparency(127);
}

void SelectionWindow::Event_MouseEnter() {
  setMouseCursor(fw::Cursor::ArrowAllDirections);
  RegionWindow()->Show();
}

void SelectionWindow::Event_MouseExit() { setMouseCursor(fw::Cursor::StandardPointer); }

void SelectionWindow::Event_MouseMove(int x, int y) { placeReadOut(x, y, "X: " + fw::Str(x) + " Y: " + fw::Str(y)); }

std::shared_ptr<class SelectionWindow> SelectionWindow() {
  return fw::implicitWindow<class SelectionWindow>("SelectionWindow");
}
