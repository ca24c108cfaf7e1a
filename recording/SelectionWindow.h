#pragma once
// Region selection: a half-transparent black layer over the whole main screen on which the user
// presses at one corner of the region and drags down and to the right. The release stores the
// region on the application object (selectionLeft_, selectionTop_, selectionWidth_,
// selectionHeight_), hides the application and closes this window and the read-out, which ends
// the modal wait of App::startRecording. Nothing else ends a selection; no key is handled.
//
// Coordinates: the window covers the main screen from its top left corner, so the positions given
// to the handlers are global screen pixels and are stored unchanged.

#include "framework/Window.h"

#include <memory>
#include <string>

namespace fw {
class Rectangle;
}

class SelectionWindow : public fw::Window {
 public:
  SelectionWindow() : fw::Window("SelectionWindow") {}

  void Layout() override;
  void CreateControls() override;

  // The white rectangle that shows the region while it is dragged out.
  std::shared_ptr<fw::Rectangle> SelectionRectangle() const;

  bool Event_MouseDown(int x, int y) override;
  void Event_MouseDrag(int x, int y) override;
  void Event_MouseUp(int x, int y) override;
  void Event_Open() override;
  void Event_MouseEnter() override;
  void Event_MouseExit() override;
  void Event_MouseMove(int x, int y) override;

 private:
  void _CreateControls0();
  // Sizes the read-out window to `text`, places it beside the pointer at (x, y) and shows `text`
  // as its title.
  static void placeReadOut(int x, int y, const std::string& text);
};

// The open selection window, or a new, invisible one.
std::shared_ptr<class SelectionWindow> SelectionWindow();
