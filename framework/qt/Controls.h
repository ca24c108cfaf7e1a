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

// The text size of a control's font, in the design's points; 0 or less keeps the toolkit's default.
// The designs were drawn at 72 points per inch on screens of 72 pixels per inch, so one point is
// one screen pixel: at the toolkit's own points (96 per inch) the texts would outgrow their places.
void setTextSize(QWidget* widget, int points);

// The text as a caption shows it: an ampersand as itself, not as a keyboard mnemonic.
QString captionText(const std::string& text);

}  // namespace fw::detail
