/*
 * A group box control built on a QGroupBox. The caption is stored as given and shown through
 * captionText, and the text size is set through the shared helper.
 */
#include "framework/GroupBox.h"

#include "framework/qt/Controls.h"

#include <QGroupBox>

namespace fw {
namespace {

QGroupBox* box(const Control& control) { return static_cast<QGroupBox*>(control.peer().widget.data()); }

}  // namespace

GroupBox::GroupBox() : Control(std::make_unique<detail::ControlPeer>(new QGroupBox)) {}

void GroupBox::setCaption(const std::string& caption) {
  caption_ = caption;
  box(*this)->setTitle(detail::captionText(caption));
}

void GroupBox::setTextSize(int points) { detail::setTextSize(box(*this), points); }

}  // namespace fw
