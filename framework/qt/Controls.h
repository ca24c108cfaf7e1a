#pragma once
// Private to the framework: toolkit helpers shared by the controls.

#include "framework/qt/Peers.h"

#include <QObject>

namespace fw::detail {

// A control peer whose connections to the native widget's signals end with it (connect them with
// `receiver` as the context): the native widget may outlive the control while its window is taken
// down.
struct ReportingPeer : ControlPeer {
  using ControlPeer::ControlPeer;
  QObject receiver;
};

// How many screen pixels one design pixel is. The designs were drawn for screens of 96 dots per
// inch; a screen said to have more (Xft.dpi 120, 144, 192) gets everything in its windows larger by
// that ratio (1.25, 1.5, 2): places, sizes and texts alike, as the toolkit's own texts (menu bars,
// message boxes) grow with it. Full-screen windows are screen pixels themselves and do not scale.
// 1 when the toolkit has no screen.
double designScale();

// A design coordinate in screen pixels at `scale`. Edges are scaled rather than sizes, so that
// neighbours stay neighbours: a control's width is scaledEdge(left + width) - scaledEdge(left).
int scaledEdge(int design, double scale);

// The text size of a control's font, in design pixels (the designs' "points" were drawn one to a
// pixel); 0 or less keeps the toolkit's default, which grows with the screen's dots per inch.
void setTextSize(QWidget* widget, int points);

// The text as a caption or a menu entry shows it: the toolkit reads "&" as a keyboard mnemonic
// mark, and here an ampersand shows as itself.
QString captionText(const std::string& text);

}  // namespace fw::detail
