#include "framework/PushButton.h"

#include "framework/qt/Controls.h"

#include <QPushButton>
#include <QShortcut>

namespace fw {
namespace {

QPushButton* button(const Control& control) { return static_cast<QPushButton*>(control.peer().widget.data()); }

}  // namespace

PushButton::PushButton() : ButtonControl(std::make_unique<detail::ReportingPeer>(new QPushButton)) {
  button(*this)->setAutoDefault(false);
}

void PushButton::setDefault(bool isDefault) {
  if (default_ == isDefault) return;
  default_ = isDefault;
  QPushButton* native = button(*this);
  native->setDefault(isDefault);
  // The toolkit gives default buttons their key only inside dialogs: the shortcuts, children of
  // the button, serve every kind of window and go with the button.
  if (isDefault) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
      auto* shortcut = new QShortcut(QKeySequence(key), native);
      shortcut->setObjectName(QStringLiteral("fw.default"));
      shortcut->setContext(Qt::WindowShortcut);
      QObject::connect(shortcut, &QShortcut::activated, native, [native] {
        if (native->isVisible() && native->isEnabled()) native->click();
      });
    }
  } else {
    for (auto* shortcut : native->findChildren<QShortcut*>(QStringLiteral("fw.default"))) delete shortcut;
  }
}

}  // namespace fw
