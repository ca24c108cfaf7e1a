/*
 * Backs the framework's Window with Qt widgets: a WindowHost top-level widget holds an optional
 * menu bar and title strip above a WindowContent area, and a WindowPeer keeps both. The host turns
 * show, hide, move, activation and close requests into place bookkeeping and window events. The
 * content paints the background and backdrop and forwards left-button mouse input. Constructor
 * registers the window among the open windows and raises Open, applyDesign sets flags, title and
 * size, and Close unregisters, hides and ends a running modal wait.
 */
#include "framework/Window.h"

#include "framework/Application.h"
#include "framework/Control.h"
#include "framework/Dispatch.h"
#include "framework/Errors.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/Screen.h"
#include "framework/qt/Controls.h"
#include "framework/qt/ImageOf.h"
#include "framework/qt/MessageBoxes.h"
#include "framework/qt/Peers.h"
#include "framework/qt/PendingTimers.h"
#include "framework/qt/QuitState.h"
#include "framework/qt/ScreenFrame.h"
#include "framework/qt/ScreenUnderlay.h"
#include "framework/qt/TitleStrip.h"
#include "framework/qt/WindowMarks.h"
#include "framework/qt/WindowWidgets.h"
#include "framework/x11/WindowPlacement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <map>

namespace fw {
namespace detail {
namespace {

// Empty until setWindowMenuBarFactory is called; applyDesign adds a bar only when it is set and
// returns a widget.
std::function<QWidget*(QWidget*)>& menuBarFactory() {
  static std::function<QWidget*(QWidget*)> factory;
  return factory;
}

// Open windows by class name, most recently opened last.
std::multimap<std::string, std::shared_ptr<Window>>& openWindows() {
  // A multimap because several windows of one class can be open at once. Entries with the same key
  // keep their insertion order, which _GetImplicitWindow relies on.
  static std::multimap<std::string, std::shared_ptr<Window>> windows;
  return windows;
}

}  // namespace

// StandardPointer, and any value not listed, falls through to the arrow.
Qt::CursorShape cursorShape(Cursor cursor) {
  switch (cursor) {
    case Cursor::ArrowAllDirections:
      return Qt::SizeAllCursor;
    case Cursor::FingerPointer:
      return Qt::PointingHandCursor;
    case Cursor::StandardPointer:
      break;
  }
  return Qt::ArrowCursor;
}

void setWindowMenuBarFactory(std::function<QWidget*(QWidget*)> factory) { menuBarFactory() = std::move(factory); }

WindowHost::WindowHost(Window& window) : owner(&window) {
  setProperty(kApplicationWindowProperty, true);
  // Closing never destroys the widget; the peer's destructor deletes it later.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void WindowHost::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only a move from outside the program while the window is shown (WindowPlace.h).
  if (owner && isOutsideMove(owner->peer())) guarded([this] { owner->Event_Moved(); });
}

void WindowHost::showEvent(QShowEvent* event) {
  // A non-spontaneous show is the program's own; a spontaneous one, such as a restore from the
  // window system, is left alone.
  if (owner && !event->spontaneous()) placeShowing(owner->peer());
  QWidget::showEvent(event);
}

void WindowHost::hideEvent(QHideEvent* event) {
  if (owner && !event->spontaneous()) rememberPlaceOnHiding(owner->peer());
  QWidget::hideEvent(event);
}

void WindowHost::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The owner is null once the peer is being destroyed, so events arriving late do nothing.
  if (event->type() != QEvent::ActivationChange || !owner) return;
  // A hidden window is not activated by the user: a late activation change reaching it after the
  // application hid itself must not act (its handler could show the application again).
  if (isActiveWindow()) {
    if (!isVisible()) return;
    guarded([this] { owner->Event_Activate(); });
  } else {
    // Deactivation is raised even for a hidden window.
    guarded([this] { owner->Event_Deactivate(); });
  }
}

void WindowHost::closeEvent(QCloseEvent* event) {
  // A close asked for by the window manager: windows without a close box are not closed that
  // way. A document window is hidden instead (it keeps its state), any other one stays.
  event->ignore();
  // The event was ignored first, so an ownerless host also stays open.
  if (!owner) return;
  const auto& design = owner->design();
  // With a close box the window is really closed. A frame-0 window is hidden. Any other window
  // ignores the request.
  if (design.closeButton) {
    owner->Close();
  } else if (design.frame == 0 && !design.fullScreen) {
    owner->Hide();
  }
}

WindowContent::WindowContent(Window& window, QWidget* parent) : QWidget(parent), owner(&window) {
  // Tracking delivers moves without a pressed button, which become MouseMove.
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
  // Drawn at the window's design size: the face grows with everything else in the window.
  if (backdrop) {
    const QImage& face = imageOf(*backdrop);
    // A full-screen backdrop is drawn at its own pixel size.
    const double scale = design.fullScreen ? 1.0 : designScale();
    painter.drawImage(QRect(0, 0, scaledEdge(face.width(), scale), scaledEdge(face.height(), scale)), face);
  }
}

void WindowContent::mousePressEvent(QMouseEvent* event) {
  if (!owner) return;
  if (event->button() != Qt::LeftButton) return;
  QPoint p = event->position().toPoint();
  // Drag and Up reach the window only when MouseDown returned true for this press.
  pressTaken_ = guardedBool([&] { return owner->Event_MouseDown(p.x(), p.y()); }, false);
}

void WindowContent::mouseMoveEvent(QMouseEvent* event) {
  if (!owner) return;
  QPoint p = event->position().toPoint();
  if (event->buttons() & Qt::LeftButton) {
    // A drag whose press was not taken raises nothing, not even MouseMove.
    if (pressTaken_) guarded([&] { owner->Event_MouseDrag(p.x(), p.y()); });
  } else {
    guarded([&] { owner->Event_MouseMove(p.x(), p.y()); });
  }
}

void WindowContent::mouseReleaseEvent(QMouseEvent* event) {
  if (!owner) return;
  if (event->button() != Qt::LeftButton || !pressTaken_) return;
  // Cleared before the handler runs, so a handler that throws or closes still ends the press.
  pressTaken_ = false;
  QPoint p = event->position().toPoint();
  // Keep the window alive through its own handler even when the handler closes it.
  auto keep = owner->shared_from_this();
  guarded([&] { owner->Event_MouseUp(p.x(), p.y()); });
}

void WindowContent::enterEvent(QEnterEvent*) {
  // Enter is dropped while the content is not shown.
  if (owner && isVisible()) guarded([this] { owner->Event_MouseEnter(); });
}

void WindowContent::leaveEvent(QEvent*) {
  if (owner) guarded([this] { owner->Event_MouseExit(); });
}

WindowPeer::WindowPeer(Window& window) : owner(window) {
  // The toolkit must exist before the first widget is created.
  ensureToolkit(Platform::X11);
  followWindowPlacements();
  auto* hostWidget = new WindowHost(window);
  host = hostWidget;
  auto* layout = new QVBoxLayout(hostWidget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The host's size follows its children: content, plus any menu bar or title strip.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  content = new WindowContent(window, hostWidget);
  // The default design's size until applyDesign sets one: a window of no size is never mapped.
  content->setFixedSize(WindowDesign{}.width, WindowDesign{}.height);
  layout->addWidget(content);
}

WindowPeer::~WindowPeer() {
  if (host) {
    // Detaching the owners first makes any event during hide or before deletion a no-op.
    // deleteLater leaves the widget to the event loop instead of deleting it in the middle of an
    // event.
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
  peer_ = std::make_unique<detail::WindowPeer>(*this);
  auto g = std::make_unique<detail::GraphicsPeer>();
  // Drawing through graphics() goes to the content area, not the host.
  g->widget = peer_->content;
  graphics_ = std::make_unique<Graphics>(std::move(g));
}

Window::~Window() = default;

// open_ is set before Open is raised, so the Open handler may Close. The window is shown only if
// it is still open afterwards.
void Window::Constructor() {
  Layout();
  CreateControls();
  open_ = true;
  // The key repeats the class name: class "Main" registers as "Main.Main", which
  // _GetImplicitWindow looks up.
  detail::openWindows().emplace(className_ + "." + className_, shared_from_this());
  for (auto& control : controls_) control->raiseOpen();
  guarded([this] { Event_Open(); });
  if (design_.visible && open_) Show();
}

void Window::applyDesign(const WindowDesign& design) {
  design_ = design;
  QWidget* host = peer_->host;
  QWidget* content = peer_->content;
  Qt::WindowFlags flags;
  // Full-screen wins over both title-only and the frame number.
  if (design.fullScreen) {
    flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
  } else if (detail::isTitleOnly(design)) {
    // A title alone bypasses the window manager, passes the pointer through, never takes focus and
    // stays on top.
    flags = Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
            Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
  } else {
    switch (design.frame) {
      case 2:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
      case 3:
        flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
      case 4:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
      default:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    }
    // The title-bar buttons apply only to framed, non-full-screen designs.
    if (design.closeButton) flags |= Qt::WindowCloseButtonHint;
    if (design.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (design.maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
  }
  host->setWindowFlags(flags);
  // Only a design that refuses focus, which here is the title alone, is shown without being
  // activated.
  host->setAttribute(Qt::WA_ShowWithoutActivating, flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  host->setWindowTitle(QString::fromStdString(design.title));
  detail::addTitleStripWhereNeeded(*peer_, design);

  // The bar is created at most once and never removed by a later design. In one call the strip is
  // inserted first, so the bar, inserted at index 0 after it, ends above the strip.
  if (design.menuBarVisible && !design.fullScreen && !peer_->menuBar && detail::menuBarFactory()) {
    if (QWidget* bar = detail::menuBarFactory()(host)) {
      peer_->menuBar = bar;
      static_cast<QVBoxLayout*>(host->layout())->insertWidget(0, bar);
    }
  }

  int width = design.width;
  int height = design.height;
  // Full-screen takes the first screen's size and origin, unscaled; every other design's size goes
  // through scaledEdge with designScale.
  if (design.fullScreen) {
    ScreenInfo main = Screen(0);
    width = main.Width;
    height = main.Height;
    host->move(detail::toToolkit(QPoint(main.Left, main.Top)));
  } else {
    const double scale = detail::designScale();
    width = detail::scaledEdge(width, scale);
    height = detail::scaledEdge(height, scale);
  }
  content->setFixedSize(width, height);
  // Without this, the host would keep its old size until the next layout pass.
  host->adjustSize();
}

void Window::throwMissingControl(const std::string& name) {
  throw NilObjectException("The window has no control named \"" + name + "\".");
}

void Window::Show() {
  // Closed windows and a lost display show nothing.
  if (!open_ || detail::displayLost()) return;
  QWidget* host = peer_->host;
  // Placing for the first showing and capturing the underlay happen only when coming from hidden.
  if (!host->isVisible()) {
    detail::placeFirstShowing(*peer_);
    detail::prepareUnderlay(*peer_, transparency_);
  }
  if (design_.fullScreen) {
    host->showFullScreen();
  } else {
    host->show();
  }
  host->raise();
  if (!host->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) host->activateWindow();
}

void Window::ShowModal() {
  if (!open_) return;
  // Close drops the open-windows entry, which may be the last owner, while the wait is still on
  // the stack.
  auto keep = shared_from_this();
  if (detail::displayLost()) {
    // No event loop can run: what the window can still wait for is its timers.
    while (open_ && detail::fireNextSingleShotTimer()) {
    }
    return;
  }
  // A full-screen window would cover an open message box and take no input while the box is
  // modal: it comes up once every box has been answered, unless the application quits meanwhile.
  if (design_.fullScreen) {
    detail::waitUntilMessageBoxesAnswered();
    auto* application = currentApplication();
    // Checked again after the wait, since the window may have closed or the application begun
    // quitting.
    if (!open_ || detail::quitRequested() || (application && application->isQuitting())) return;
  }
  QEventLoop loop;
  // Close calls endModal. It captures the local loop by reference, so it is cleared below before
  // the loop goes out of scope.
  peer_->endModal = [&loop] { loop.quit(); };
  // A QPointer, because the host can be deleted while the loop runs.
  QPointer<QWidget> host = peer_->host;
  host->setProperty(detail::kModalWindowProperty, true);
  host->setProperty(detail::kScreenCoveringWindowProperty, design_.fullScreen);
  Show();
  // After the application has begun to quit, exec returns at once.
  if (open_) loop.exec();
  if (host) {
    host->setProperty(detail::kModalWindowProperty, false);
    host->setProperty(detail::kScreenCoveringWindowProperty, false);
  }
  peer_->endModal = nullptr;
  if (design_.fullScreen) detail::showHeldMessageBoxes();
}

void Window::Hide() {
  if (peer_->host) peer_->host->hide();
}

void Window::Close() {
  if (!open_) return;
  auto keep = shared_from_this();
  // Close is raised while open_ is still true, before the window is unregistered.
  guarded([this] { Event_Close(); });
  open_ = false;
  auto& windows = detail::openWindows();
  // Only this window's first entry is erased; other windows of the same class stay registered.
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
    // Hidden, not destroyed: the widget lives until the peer is destroyed.
    peer_->host->hide();
  }
  if (peer_->endModal) peer_->endModal();
}

// The argument is ignored; a visible host is repainted at once.
void Window::Refresh(bool) {
  if (detail::displayLost()) return;
  if (peer_->host && peer_->host->isVisible()) peer_->host->repaint();
}

bool Window::Visible() const { return peer_->host && peer_->host->isVisible(); }

// Left and Top are the host's outer corner, converted from toolkit coordinates; Width and Height
// are the content area's.
int Window::Left() const { return detail::fromToolkit(peer_->host->pos()).x(); }
int Window::Top() const { return detail::fromToolkit(peer_->host->pos()).y(); }
int Window::Width() const { return peer_->content->width(); }
int Window::Height() const { return peer_->content->height(); }

// Only the given coordinate changes; the other keeps the host's current value.
void Window::setLeft(int left) { detail::setLeftOrTop(*peer_, detail::toToolkit(QPoint(left, 0)).x(), std::nullopt); }
void Window::setTop(int top) { detail::setLeftOrTop(*peer_, std::nullopt, detail::toToolkit(QPoint(0, top)).y()); }

void Window::setWidth(int width) {
  // A negative size becomes 0; the host then resizes around the content.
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
  // Values are clamped to 0–255 and inverted into opacity: 64 gives (255-64)/255 ≈ 0.75, and 300
  // clamps to 255, giving opacity 0.
  transparency_ = std::clamp(transparency, 0, 255);
  peer_->host->setWindowOpacity((255 - transparency_) / 255.0);
  detail::refreshUnderlay(*peer_);
}

Graphics& Window::graphics() { return *graphics_; }

// Controls are parented to the content area and kept in the order they are added, the order
// Constructor raises their Open in.
void Window::addControl(const std::string& name, std::shared_ptr<Control> control, int index) {
  requireObject(control, "control");
  control->name_ = name;
  control->index_ = index;
  control->window_ = this;
  control->peer().attach(peer_->content, *control);
  controls_.push_back(std::move(control));
}

std::shared_ptr<Control> Window::_ControlByName(const std::string& name) const { return findControl(controls_, name); }

std::shared_ptr<Control> Window::_ControlByNameIndex(const std::string& name, int index) const {
  return findControl(controls_, name, index);
}

// The last match is the most recently opened window of that name; an empty pointer means none is
// open.
std::shared_ptr<Window> _GetImplicitWindow(const std::string& qualifiedName) {
  auto& windows = detail::openWindows();
  auto range = windows.equal_range(qualifiedName);
  std::shared_ptr<Window> found;
  for (auto it = range.first; it != range.second; ++it) found = it->second;
  return found;
}

}  // namespace fw
