/*
 * Builds a fixed, borderless window with three centred labels on a picture backdrop, and runs its
 * life on three timers that share timerCounter_. The fade-in timer is created already repeating
 * and lowers the transparency. When it runs out, it starts the ten-second wait, whose action
 * starts the fade-out; the fade-out raises the transparency and then closes the window. The
 * counter starts at 0, so Event_Open must set it to 255 before the first fade step.
 */
#include "app/AboutWindow.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "framework/Application.h"
#include "framework/Screen.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "framework/Website.h"

std::shared_ptr<class AboutWindow> AboutWindow() { return fw::implicitWindow<class AboutWindow>("AboutWindow"); }

std::string AboutWindow::DevelopedLabelText() {
  return fw::GetLocalizedString("AboutWindow.DevelopedLabelText", "Developed by \"Brindlewood Software\"", "");
}

void AboutWindow::Layout() {
  // Without the picture the window simply has no backdrop.
  setBackdrop(AboutWindowMetalPicture());
  fw::WindowDesign design;
  // Equal width, minimum and maximum fix the width at 300, and the labels assume it: 10 + 280 + 10
  // pixels across.
  design.width = design.minWidth = design.maxWidth = 300;
  // The height is fixed at 100 the same way; the three 20-pixel labels sit at tops 10, 40 and 70,
  // so the last ends at 90.
  design.height = design.minHeight = design.maxHeight = 100;
  design.frame = 4;
  design.composite = true;
  design.hasBackColor = false;
  design.title = "";
  design.visible = false;
  design.fullScreen = false;
  design.menuBarVisible = false;
  design.closeButton = false;
  design.minimizeButton = false;
  design.maximizeButton = false;
  design.resizeable = false;
  design.placement = 0;
  applyDesign(design);
}

void AboutWindow::CreateControls() { _CreateControls0(); }

namespace {

std::shared_ptr<fw::Label> makeLabel(int top, const std::string& text, int textSize) {
  auto label = std::make_shared<fw::Label>();
  label->setBounds(10, top, 280, 20);
  label->setText(text);
  label->setTextSize(textSize);
  label->setTextAlign(fw::Label::Align::Center);
  label->setMultiline(false);
  label->setTextColor(0x000000);
  return label;
}

// Action and period are set before the mode, so a timer created in ModeMultiple already has both
// when it is switched on.
std::shared_ptr<fw::Timer> makeTimer(int mode, int periodMs, std::function<void(fw::Timer&)> action) {
  auto timer = std::make_shared<fw::Timer>();
  timer->Action = std::move(action);
  timer->setPeriod(periodMs);
  timer->setMode(mode);
  return timer;
}

}  // namespace

void AboutWindow::_CreateControls0() {
  auto name = makeLabel(10, "", 12);
  name->setBold(true);
  name->Open = [this] { NameLabel_Open(*NameLabel()); };
  addControl("NameLabel", name);

  addControl("DevelopedLabel", makeLabel(40, DevelopedLabelText(), 12));

  auto url = makeLabel(70, fw::WebsiteHost(), 10);
  url->setUnderline(true);
  url->setTextColor(0x0000FF);
  url->MouseEnter = [this] { URLLabel_MouseEnter(*URLLabel()); };
  url->MouseExit = [this] { URLLabel_MouseExit(*URLLabel()); };
  url->MouseDown = [this](int x, int y) { return URLLabel_MouseDown(*URLLabel(), x, y); };
  addControl("URLLabel", url);

  // The timers belong to the window, so `this` outlives every action they raise.
  fadeInTimer_ = makeTimer(fw::Timer::ModeMultiple, 50, [this](fw::Timer& t) { FadeInTimer_Action(t); });
  // The wait is created off with its ten-second period; FadeInTimer_Action switches it on as a
  // single shot.
  aboutTimer_ = makeTimer(fw::Timer::ModeOff, 10000, [this](fw::Timer& t) { AboutTimer_Action(t); });
  fadeOutTimer_ = makeTimer(fw::Timer::ModeOff, 50, [this](fw::Timer& t) { FadeOutTimer_Action(t); });
}

std::shared_ptr<fw::Label> AboutWindow::NameLabel() const { return control<fw::Label>("NameLabel"); }
std::shared_ptr<fw::Label> AboutWindow::DevelopedLabel() const { return control<fw::Label>("DevelopedLabel"); }
std::shared_ptr<fw::Label> AboutWindow::URLLabel() const { return control<fw::Label>("URLLabel"); }

void AboutWindow::Event_Open() {
  fw::ScreenInfo mainScreen = fw::Screen(0);
  setLeft(fw::centredOrigin(mainScreen.Width, Width()));
  setTop(fw::centredOrigin(mainScreen.Height, Height()));
  // Starting at 255 makes the first step apply full transparency; steps of 10 then apply 255, 245,
  // ..., 5, which is 26 steps, about 1.3 s at 50 ms each.
  timerCounter_ = 255;
  SetTransparency(255);
}

void AboutWindow::NameLabel_Open(fw::Label& label) {
  label.setText(fw::ApplicationName() + " " + fw::Str(app().MajorVersion) + "." + fw::Str(app().MinorVersion));
}

void AboutWindow::FadeInTimer_Action(fw::Timer& timer) {
  if (timerCounter_ >= 0) {
    SetTransparency(timerCounter_);
    timerCounter_ -= 10;
  } else {
    // The fade-in ends at 5, not 0; the wait starts.
    timer.setMode(fw::Timer::ModeOff);
    // The fade-out starts from here: its first step applies 0, fully opaque, then 10, 20 and so
    // on.
    timerCounter_ = 0;
    AboutTimer()->setMode(fw::Timer::ModeSingle);
  }
}

void AboutWindow::AboutTimer_Action(fw::Timer&) { FadeOutTimer()->setMode(fw::Timer::ModeMultiple); }

void AboutWindow::FadeOutTimer_Action(fw::Timer& timer) {
  // Steps apply 0, 10, ..., 250, which is 26 steps; at 260 the check fails and the window closes,
  // so 255 itself is never applied.
  if (timerCounter_ <= 255) {
    SetTransparency(timerCounter_);
    timerCounter_ += 10;
  } else {
    timer.setMode(fw::Timer::ModeOff);
    // The last step: once closed, nothing may hold the window any more, this timer included.
    Close();
  }
}

bool AboutWindow::Event_MouseDown(int, int) {
  // Only during the wait does a click count: it cuts the wait short.
  if (AboutTimer()->Mode() == fw::Timer::ModeSingle) {
    // The wait is switched off before the fade-out starts, so its own action cannot fire
    // afterwards as well.
    AboutTimer()->setMode(fw::Timer::ModeOff);
    FadeOutTimer()->setMode(fw::Timer::ModeMultiple);
  }
  return true;
}

void AboutWindow::URLLabel_MouseEnter(fw::Label& label) { label.setMouseCursor(fw::Cursor::FingerPointer); }

void AboutWindow::URLLabel_MouseExit(fw::Label& label) { label.setMouseCursor(fw::Cursor::StandardPointer); }

bool AboutWindow::URLLabel_MouseDown(fw::Label&, int, int) {
  fw::ShowURL(fw::WebsiteHost());
  return true;
}
