// The menu tree shown as the toolkit's menu bar, one bar per window that shows it. Main thread.

#include "framework/MenuBar.h"

#include "framework/Application.h"
#include "framework/qt/Controls.h"
#include "framework/qt/Peers.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace fw {
namespace {

// "Cmd+X" to the toolkit's "Ctrl+X": Command is the Control key on this platform, Option the Alt key.
QKeySequence shortcutOf(const std::string& notation) {
  if (notation.empty()) return {};
  QStringList keys;
  for (const QString& part : QString::fromStdString(notation).split(QLatin1Char('+'))) {
    QString key = part.trimmed();
    if (key.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("Command"), Qt::CaseInsensitive) == 0) {
      keys << QStringLiteral("Ctrl");
    } else if (key.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0) {
      keys << QStringLiteral("Alt");
    } else {
      keys << key;
    }
  }
  return QKeySequence(keys.join(QLatin1Char('+')), QKeySequence::PortableText);
}

QAction::MenuRole roleOf(MenuItem::Role role) {
  switch (role) {
    case MenuItem::Role::About:
      return QAction::AboutRole;
    case MenuItem::Role::Preferences:
      return QAction::PreferencesRole;
    case MenuItem::Role::Quit:
      return QAction::QuitRole;
    case MenuItem::Role::Plain:
      break;
  }
  return QAction::NoRole;
}

void dispatchWhenMenuHasClosed(const std::string& name) {
  // A handler may run a modal window; it runs from the event loop, not inside the menu's own event.
  QTimer::singleShot(0, qApp, [name] {
    if (Application* application = currentApplication()) application->dispatchMenuItem(name);
  });
}

void addEntries(QWidget* target, const MenuItem& parent) {
  for (int i = 0; i < parent.Count(); ++i) {
    auto item = parent.Item(i);
    if (item->isSeparator()) {
      auto* separator = new QAction(target);
      separator->setSeparator(true);
      target->addAction(separator);
      continue;
    }
    if (item->Count() > 0) {
      auto* menu = new QMenu(detail::captionText(item->Text()), target);
      addEntries(menu, *item);
      target->addAction(menu->menuAction());
      continue;
    }
    auto* action = new QAction(detail::captionText(item->Text()), target);
    action->setShortcut(shortcutOf(item->KeyboardShortcut()));
    action->setMenuRole(roleOf(item->role()));
    action->setEnabled(item->AutoEnable());
    QObject::connect(action, &QAction::triggered, action, [name = item->Name()] { dispatchWhenMenuHasClosed(name); });
    target->addAction(action);
  }
}

QWidget* buildWindowMenuBar(QWidget* host) {
  Application* application = currentApplication();
  if (!application || !application->menuBar()) return nullptr;
  auto* bar = new QMenuBar(host);
  addEntries(bar, *application->menuBar());
  return bar;
}

}  // namespace

MenuBar::MenuBar() { detail::setWindowMenuBarFactory(buildWindowMenuBar); }

}  // namespace fw
