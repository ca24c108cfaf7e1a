#pragma once
// Private to the framework: a top-level window's place as the program, the window manager and the
// user give it.
//
// - A window shown for the first time goes where the program put it, else where the window
//   manager (or the toolkit, without one) places it. When the program gave only one coordinate, a
//   window manager places the window and the program's coordinate is applied once it shows: each
//   coordinate the program leaves alone stays where the platform put it.
// - A window shown again after a hide comes back where it was: a window manager would otherwise
//   place it anew.
// - Moved is raised only for a move from outside the program while the window is shown: the user's
//   (or another program's). The window manager's placement at each showing and the program's own
//   moves are none.

#include <QPoint>

#include <optional>

namespace fw::detail {

struct WindowPeer;

// What the framework keeps of a window's place.
struct PlaceState {
  // The coordinates the program gave the window before it was first shown.
  std::optional<int> givenLeft, givenTop;
  bool shownBefore = false;
  // Where the program last moved the shown window, until the toolkit reports it there.
  std::optional<QPoint> programPlace;
  // When it was last hidden: where its frame stood, and its own top-left corner within the frame.
  std::optional<QPoint> hiddenFrame;
  QPoint hiddenInset;
};

// The program sets Left or Top.
void setLeftOrTop(WindowPeer& peer, std::optional<int> left, std::optional<int> top);

// Before the window is shown for the first time.
void placeFirstShowing(WindowPeer& peer);
// The toolkit shows the window (before mapping it), and hides it.
void placeShowing(WindowPeer& peer);
void rememberPlaceOnHiding(WindowPeer& peer);

// The toolkit reports the window at a new place: whether to raise Moved.
bool isOutsideMove(WindowPeer& peer);

}  // namespace fw::detail
