#include "framework/ProgressBar.h"

#include "framework/qt/Peers.h"

#include <QProgressBar>

#include <algorithm>

namespace fw {
namespace {

QProgressBar* bar(const Control& control) { return static_cast<QProgressBar*>(control.peer().widget.data()); }

}  // namespace

ProgressBar::ProgressBar() : Control(std::make_unique<detail::ControlPeer>(new QProgressBar)) {
  bar(*this)->setTextVisible(false);
  show();
}

void ProgressBar::setMaximum(int maximum) {
  maximum_ = maximum;
  show();
}

void ProgressBar::setValue(int value) {
  value_ = value;
  show();
}

// The native bar keeps its value inside its range; the values asked for are kept here as given.
void ProgressBar::show() {
  auto* native = bar(*this);
  int maximum = std::max(0, maximum_);
  native->setRange(0, maximum);
  native->setValue(std::clamp(value_, 0, maximum));
}

}  // namespace fw
