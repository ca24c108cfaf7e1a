/*
 * Backs Slider with a horizontal toolkit slider held in a reporting peer, and forwards the
 * slider's value changes to the ValueChanged handler. Each setter for the range or the value
 * blocks the slider's signals, so only changes made by the user reach the handler.
 */
#include "framework/Slider.h"

#include "framework/Dispatch.h"
#include "framework/qt/Controls.h"

#include <QSignalBlocker>
#include <QSlider>

namespace fw {
namespace {

QSlider* slider(const Control& control) { return static_cast<QSlider*>(control.peer().widget.data()); }

}  // namespace

Slider::Slider() : Control(std::make_unique<detail::ReportingPeer>(new QSlider(Qt::Horizontal))) {
  QSlider* native = slider(*this);
  native->setTickPosition(QSlider::NoTicks);
  // The program's own changes run with the signals blocked, so what arrives here is the user's.
  QObject::connect(native, &QSlider::valueChanged, &static_cast<detail::ReportingPeer&>(peer()).receiver, [this] {
    // With no handler set, the change is dropped.
    if (ValueChanged) guarded(ValueChanged);
  });
}

int Slider::Minimum() const { return slider(*this)->minimum(); }
int Slider::Maximum() const { return slider(*this)->maximum(); }

void Slider::setMinimum(int minimum) {
  // The blocker lasts until the function returns; a new range that clamps the current value would
  // otherwise report that change.
  QSignalBlocker quiet(slider(*this));
  slider(*this)->setMinimum(minimum);
}

void Slider::setMaximum(int maximum) {
  QSignalBlocker quiet(slider(*this));
  slider(*this)->setMaximum(maximum);
}

int Slider::Value() const { return slider(*this)->value(); }

void Slider::setValue(int value) {
  QSignalBlocker quiet(slider(*this));
  slider(*this)->setValue(value);
}

// The line step is the toolkit's single step: what an arrow key adds to or takes from the value.
void Slider::setLineStep(int step) { slider(*this)->setSingleStep(step); }
void Slider::setPageStep(int step) { slider(*this)->setPageStep(step); }

// LiveScroll is the toolkit's tracking: when off, a drag reports its value only once the handle is
// released.
bool Slider::LiveScroll() const { return slider(*this)->hasTracking(); }
void Slider::setLiveScroll(bool live) { slider(*this)->setTracking(live); }

}  // namespace fw
