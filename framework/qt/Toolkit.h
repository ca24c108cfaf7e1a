#pragma once
// Private to the framework: the toolkit's application object.

#include <QApplication>

namespace fw::detail {

// The toolkit closes every open popup menu when the application stops being the active one. The
// status item's menu belongs to the desktop's tray rather than to the application's windows, and is
// mostly opened while another program is active: it stays open instead, also when the application
// hides its last window while the menu is open (after a movie has been written, say), which would
// otherwise close the menu under the pointer.
class Toolkit : public QApplication {
 public:
  Toolkit(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace fw::detail
