/*
 * Ties each Window to its Qt peer: a top-level WindowHost holding a fixed-size WindowContent,
 * where painting, the backdrop and mouse events arrive. Qt events are turned into the window's
 * Event_ handlers through guarded calls, and each widget's owner pointer is cleared when the peer
 * goes, so late events find no window. Constructor lays the window out, creates its controls,
 * records it in openWindows under its class name, raises Open and shows it when the design asks;
 * Close removes the record. applyDesign sets the flags, title, menu bar and size before the window
 * is shown.
 */
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/Control.h"
#include "framework/Dispatch.h"
#include "framework/Errors.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/Screen.h"
#include "framework/qt/Peers.h"
#include "framework/qt/ScreenUnderlay.h"
#include "framework/qt/TitleStrip.h"
#include "framework/qt/WindowMarks.h"
#include "framework/qt/WindowWidgets.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <map>

namespace fw {
namespace detail {
namespace {

std::function<QWidget*(QWidget*)>& menuBarFactory() {
  // One factory serves every window and is set by setWindowMenuBarFactory; while it is empty,
  // applyDesign adds no menu bar.
  static std::function<QWidget*(QWidget*)> factory;
  return factory;
}

// Open windows by class name, most recently opened last.
std::multimap<std::string, std::shared_ptr<Window>>& openWindows() {
  // Holds a shared_ptr, so an open window lives at least until Close erases its entry.
  static std::multimap<std::string, std::shared_ptr<Window>> windows;
  return windows;
}

}  // namespace

Qt::CursorShape cursorShape(Cursor cursor) {
  switch (cursor) {
    case Cursor::ArrowAllDirections: return Qt::SizeAllCursor;
    case Cursor::FingerPointer: return Qt::PointingHandCursor;
    // StandardPointer, and any value not listed, falls through to the arrow.
    case Cursor::StandardPointer: break;
  }
  return Qt::ArrowCursor;
}

void setWindowMenuBarFactory(std::function<QWidget*(QWidget*)> factory) { menuBarFactory() = std::move(factory); }

WindowHost::WindowHost(Window& window) : owner(&window) {
  setProperty(kApplicationWindowProperty, true);
  // The host is not deleted on close; WindowPeer's destructor hands it to deleteLater instead.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void WindowHost::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The place given to a hidden window reaches the toolkit as a move when the window is shown:
  // the window has not moved on the screen, so that is no Moved event.
  if (owner && isVisible()) guarded([this] { owner->Event_Moved(); });
}

void WindowHost::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !owner) return;
  // A hidden window is not activated by the user: a late activation change reaching it after the
  // application hid itself must not act (its handler could show the application again).
  if (isActiveWindow()) {
    if (!isVisible()) return;
    guarded([this] { owner->Event_Activate(); });
  } else {
    guarded([this] { owner->Event_Deactivate(); });
  }
}

void WindowHost::closeEvent(QCloseEvent* event) {
  // A close asked for by the window manager: windows without a close box are not closed that
  // way. A document window is hidden instead (it keeps its state), any other one stays.
  event->ignore();
  if (!owner) return;
  const auto& design = owner->design();
  if (design.closeButton) {
    owner->Close();
  } else if (design.frame == 0 && !design.fullScreen) {
    owner->Hide();
  }
}

WindowContent::WindowContent(Window& window, QWidget* parent) : QWidget(parent), owner(&window) {
  setMouseTracking(true);
  setAutoFillBackground(false);
}

void WindowContent::paintEvent(QPaintEvent*) {
  if (!owner) return;
  QPainter painter(this);
  // Painted opaque: without a compositor the underlay's veil blends the screen in over it.
  const auto& design = owner->design();
  if (design.hasBackColor) {
    painter.fillRect(rect(), QColor(QRgb(design.backColor)));
  } else if (!backdrop) {
    painter.fillRect(rect(), palette().window());
  }
  if (backdrop) painter.drawImage(0, 0, imageOf(*backdrop));
}

void WindowContent::mousePressEvent(QMouseEvent* event) {
  if (!owner) return;
  if (event->button() != Qt::LeftButton) return;
  QPoint p = event->position().toPoint();
  // Whether the handler took the press decides whether the drags and the release that follow are
  // passed on to the window.
  pressTaken_ = guardedBool([&] { return owner->Event_MouseDown(p.x(), p.y()); }, false);
}

void WindowContent::mouseMoveEvent(QMouseEvent* event) {
  if (!owner) return;
  QPoint p = event->position().toPoint();
  if (event->buttons() & Qt::LeftButton) {
    if (pressTaken_) guarded([&] { owner->Event_MouseDrag(p.x(), p.y()); });
  } else {
    guarded([&] { owner->Event_MouseMove(p.x(), p.y()); });
  }
}

void WindowContent::mouseReleaseEvent(QMouseEvent* event) {
  if (!owner) return;
  // A release of another button, or one that follows a press the handler did not take, is dropped.
  if (event->button() != Qt::LeftButton || !pressTaken_) return;
  pressTaken_ = false;
  QPoint p = event->position().toPoint();
  // Keep the window alive through its own handler even when the handler closes it.
  auto keep = owner->shared_from_this();
  guarded([&] { owner->Event_MouseUp(p.x(), p.y()); });
}

void WindowContent::enterEvent(QEnterEvent*) {
  if (owner && isVisible()) guarded([this] { owner->Event_MouseEnter(); });
}

void WindowContent::leaveEvent(QEvent*) {
  if (owner) guarded([this] { owner->Event_MouseExit(); });
}

WindowPeer::WindowPeer(Window& window) : owner(window) {
  ensureToolkit(Platform::X11);
  auto* hostWidget = new WindowHost(window);
  host = hostWidget;
  auto* layout = new QVBoxLayout(hostWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  content = new WindowContent(window, hostWidget);
  // The default design's size until applyDesign sets one: a window of no size is never mapped.
  content->setFixedSize(WindowDesign{}.width, WindowDesign{}.height);
  layout->addWidget(content);
}

WindowPeer::~WindowPeer() {
  if (host) {
    // Owners are cleared before the widgets go, since deleteLater leaves them alive until the
    // event loop runs and events may still reach them.
    static_cast<WindowHost*>(host.data())->owner = nullptr;
    if (content) static_cast<WindowContent*>(content.data())->owner = nullptr;
    host->hide();
    host->deleteLater();
  }
}

}  // namespace detail

using detail::WindowContent;
using detail::WindowHost;

Window::Window(std::string className) : className_(std::move(className)) {
  // The peer comes first because the Graphics draws on its content widget.
  peer_ = std::make_unique<detail::WindowPeer>(*this);
  auto g = std::make_unique<detail::GraphicsPeer>();
  g->widget = peer_->content;
  graphics_ = std::make_unique<Graphics>(std::move(g));
}

Window::~Window() = default;

void Window::Constructor() {
  Layout();
  CreateControls();
  open_ = true;
  // Keyed as className.className, the qualified name that _GetImplicitWindow looks up.
  detail::openWindows().emplace(className_ + "." + className_, shared_from_this());
  for (auto& control : controls_) control->raiseOpen();
  guarded([this] { Event_Open(); });
  // Open's handler may close the window; open_ is then false and the window is not shown.
  if (design_.visible && open_) Show();
}

void Window::applyDesign(const WindowDesign& design) {
  design_ = design;
  QWidget* host = peer_->host;
  QWidget* content = peer_->content;
  Qt::WindowFlags flags;
  if (design.fullScreen) {
    flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  } else {
    switch (design.frame) {
      // Frame 2 is a dialog, 3 a tool window kept on top, 4 frameless; 0 and any other value give
      // a plain titled window.
      case 2: flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
      case 3: flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
      case 4: flags = Qt::Window | Qt::FramelessWindowHint; break;
      default: flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    }
    // Title-bar buttons are added only to a window that is not full screen.
    if (design.closeButton) flags |= Qt::WindowCloseButtonHint;
    if (design.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (design.maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
  }
  host->setWindowFlags(flags);
  host->setWindowTitle(QString::fromStdString(design.title));
  detail::addTitleStripWhereNeeded(*peer_, design);

  // The menu bar is made at most once per peer: a later applyDesign keeps it even when
  // menuBarVisible turns false.
  if (design.menuBarVisible && !design.fullScreen && !peer_->menuBar && detail::menuBarFactory()) {
    if (QWidget* bar = detail::menuBarFactory()(host)) {
      peer_->menuBar = bar;
      static_cast<QVBoxLayout*>(host->layout())->insertWidget(0, bar);
    }
  }

  int width = design.width;
  int height = design.height;
  // Full screen takes the main screen's place and size, whatever the design's width and height
  // say.
  if (design.fullScreen) {
    ScreenInfo main = Screen(0);
    width = main.Width;
    height = main.Height;
    host->move(main.Left, main.Top);
  }
  // The content's size is fixed, and the layout's SetFixedSize makes the host follow it, menu bar
  // included.
  content->setFixedSize(width, height);
  host->adjustSize();
}

void Window::throwMissingControl(const std::string& name) {
  throw NilObjectException("The window has no control named \"" + name + "\".");
}

void Window::Show() {
  if (!open_) return;
  QWidget* host = peer_->host;
  // The underlay is prepared only as the window goes from hidden to shown, with the current
  // transparency.
  if (!host->isVisible()) detail::prepareUnderlay(*peer_, transparency_);
  if (design_.fullScreen) {
    host->showFullScreen();
  } else {
    host->show();
  }
  host->raise();
  host->activateWindow();
}

void Window::ShowModal() {
  if (!open_) return;
  // keep holds the window through the loop even if a handler drops every other reference to it.
  auto keep = shared_from_this();
  QEventLoop loop;
  // Close calls endModal, which quits this loop; because it captures the local loop, it is cleared
  // before ShowModal returns.
  peer_->endModal = [&loop] { loop.quit(); };
  // A QPointer, since the host widget may be gone by the time the loop returns.
  QPointer<QWidget> host = peer_->host;
  host->setProperty(detail::kModalWindowProperty, true);
  Show();
  // After the application has begun to quit, exec returns at once.
  if (open_) loop.exec();
  if (host) host->setProperty(detail::kModalWindowProperty, false);
  peer_->endModal = nullptr;
}

void Window::Hide() {
  if (peer_->host) peer_->host->hide();
}

void Window::Close() {
  // A second Close does nothing, so Event_Close runs once.
  if (!open_) return;
  auto keep = shared_from_this();
  guarded([this] { Event_Close(); });
  open_ = false;
  auto& windows = detail::openWindows();
  // Only the first entry for this window is erased, matching the single one Constructor adds.
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->second.get() == this) {
      windows.erase(it);
      break;
    }
  }
  if (peer_->host) {
    // A closed window is no longer the application's: bringing the application to the front
    // must not show it again.
    peer_->host->setProperty(detail::kApplicationWindowProperty, false);
    peer_->host->hide();
  }
  // Ends a ShowModal loop that is waiting on this window.
  if (peer_->endModal) peer_->endModal();
}

void Window::Refresh(bool) {
  if (peer_->host && peer_->host->isVisible()) peer_->host->repaint();
}

bool Window::Visible() const { return peer_->host && peer_->host->isVisible(); }

// Left and Top are the host's place; Width and Height are the content's size, without the menu
// bar.
int Window::Left() const { return peer_->host->x(); }
int Window::Top() const { return peer_->host->y(); }
int Window::Width() const { return peer_->content->width(); }
int Window::Height() const { return peer_->content->height(); }

void Window::setLeft(int left) { peer_->host->move(left, peer_->host->y()); }
void Window::setTop(int top) { peer_->host->move(peer_->host->x(), top); }

void Window::setWidth(int width) {
  // A negative size becomes 0.
  peer_->content->setFixedWidth(std::max(0, width));
  peer_->host->adjustSize();
}

void Window::setHeight(int height) {
  peer_->content->setFixedHeight(std::max(0, height));
  peer_->host->adjustSize();
}

std::string Window::Title() const { return peer_->host->windowTitle().toStdString(); }

void Window::setTitle(const std::string& title) { peer_->host->setWindowTitle(QString::fromStdString(title)); }

void Window::setMouseCursor(Cursor cursor) { peer_->content->setCursor(detail::cursorShape(cursor)); }

void Window::setBackdrop(std::shared_ptr<Picture> picture) {
  static_cast<WindowContent*>(peer_->content.data())->backdrop = std::move(picture);
  peer_->content->update();
}

void Window::SetTransparency(int transparency) {
  transparency_ = std::clamp(transparency, 0, 255);
  // Transparency 0 is opaque and 255 invisible; for example, 128 gives an opacity of (255 - 128) /
  // 255, about 0.5.
  peer_->host->setWindowOpacity((255 - transparency_) / 255.0);
  detail::refreshUnderlay(*peer_);
}

Graphics& Window::graphics() { return *graphics_; }

void Window::addControl(const std::string& name, std::shared_ptr<Control> control, int index) {
  requireObject(control, "control");
  control->name_ = name;
  control->index_ = index;
  // The control keeps a raw pointer back to this window and is attached to the content widget
  // before the window keeps it.
  control->window_ = this;
  control->peer().attach(peer_->content, *control);
  controls_.push_back(std::move(control));
}

std::shared_ptr<Control> Window::_ControlByName(const std::string& name) const { return findControl(controls_, name); }

std::shared_ptr<Control> Window::_ControlByNameIndex(const std::string& name, int index) const {
  return findControl(controls_, name, index);
}

std::shared_ptr<Window> _GetImplicitWindow(const std::string& qualifiedName) {
  auto& windows = detail::openWindows();
  auto range = windows.equal_range(qualifiedName);
  std::shared_ptr<Window> found;
  // With several windows of that name open, the last in the range wins, which is the most recently
  // opened; the result is null when none is open.
  for (auto it = range.first; it != range.second; ++it) found = it->second;
  return found;
}

}  // namespace fw
