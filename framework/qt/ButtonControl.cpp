/*
 * Wires a native button's click signal to the control's Action handler and passes the caption and
 * text size on to the native button. The connection is scoped to the peer's receiver, so clicks
 * stop reaching the control once the peer is gone.
 */
#include "framework/ButtonControl.h"

#include "framework/Dispatch.h"
#include "framework/qt/Controls.h"

#include <QAbstractButton>

namespace fw {
namespace {

QAbstractButton* button(const Control& control) { return static_cast<QAbstractButton*>(control.peer().widget.data()); }

}  // namespace

ButtonControl::ButtonControl(std::unique_ptr<detail::ReportingPeer> peer) : Control(std::move(peer)) {
  // The connection ends with the peer: the native button may outlive the control.
  auto& receiver = static_cast<detail::ReportingPeer&>(this->peer()).receiver;
  QObject::connect(button(*this), &QAbstractButton::clicked, &receiver, [this] {
    if (Action) guarded(Action);
  });
}

void ButtonControl::setCaption(const std::string& caption) {
  // The caption is kept as given, while the native text has its ampersands doubled so that none is
  // read as a mnemonic mark.
  caption_ = caption;
  button(*this)->setText(detail::captionText(caption));
}

void ButtonControl::setTextSize(int points) { detail::setTextSize(button(*this), points); }

}  // namespace fw
