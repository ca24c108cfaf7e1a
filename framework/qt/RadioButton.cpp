#include "framework/RadioButton.h"

#include "framework/qt/Controls.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace fw {
namespace {

// The members of a set share one exclusive button group, a child of the area they are placed in,
// named after the set.
struct RadioButtonPeer : detail::ReportingPeer {
  using ReportingPeer::ReportingPeer;

  void attach(QWidget* parent, Control& control) override {
    ReportingPeer::attach(parent, control);
    QString setName = QStringLiteral("fw.radioset.") + QString::fromStdString(control.Name());
    auto* group = parent->findChild<QButtonGroup*>(setName, Qt::FindDirectChildrenOnly);
    if (!group) {
      group = new QButtonGroup(parent);
      group->setObjectName(setName);
      group->setExclusive(true);
    }
    group->addButton(static_cast<QRadioButton*>(widget.data()));
  }
};

QRadioButton* radio(const Control& control) { return static_cast<QRadioButton*>(control.peer().widget.data()); }

}  // namespace

RadioButton::RadioButton() : ButtonControl(std::make_unique<RadioButtonPeer>(new QRadioButton)) {
  // Outside a set the button stands alone rather than with every radio button beside it.
  radio(*this)->setAutoExclusive(false);
}

bool RadioButton::Value() const { return radio(*this)->isChecked(); }

void RadioButton::setValue(bool value) {
  QRadioButton* button = radio(*this);
  QButtonGroup* group = button->group();
  // An exclusive group refuses to turn its only checked member off.
  if (!value && group && group->exclusive()) {
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  button->setChecked(value);
}

}  // namespace fw
