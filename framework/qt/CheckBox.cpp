/*
 * A check box whose value is read from and written to the native box's checked state directly,
 * with no stored copy; clicks reach Action through ButtonControl.
 */
#include "framework/CheckBox.h"

#include "framework/qt/Controls.h"

#include <QCheckBox>

namespace fw {
namespace {

QCheckBox* box(const Control& control) { return static_cast<QCheckBox*>(control.peer().widget.data()); }

}  // namespace

CheckBox::CheckBox() : ButtonControl(std::make_unique<detail::ReportingPeer>(new QCheckBox)) {}

bool CheckBox::Value() const { return box(*this)->isChecked(); }

void CheckBox::setValue(bool value) { box(*this)->setChecked(value); }

}  // namespace fw
