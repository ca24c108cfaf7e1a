/*
 * A push button that, in a dialog, never becomes the default button, and that takes keyboard focus
 * only when asked.
 */
#include "framework/BevelButton.h"

#include "framework/qt/Controls.h"

#include <QPushButton>

namespace fw {

BevelButton::BevelButton() : ButtonControl(std::make_unique<detail::ReportingPeer>(new QPushButton)) {
  static_cast<QPushButton*>(peer().widget.data())->setAutoDefault(false);
}

void BevelButton::setAcceptFocus(bool acceptFocus) {
  // StrongFocus lets both Tab and a click give the button focus, while NoFocus lets neither.
  peer().widget->setFocusPolicy(acceptFocus ? Qt::StrongFocus : Qt::NoFocus);
}

}  // namespace fw
