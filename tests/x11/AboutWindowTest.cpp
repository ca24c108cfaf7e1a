// The About window on a real X server: its fades driven through its timers' actions, clicks in each
// phase, its place on the screen, one window per open, and the pointer and clicks by real input.
#include "app/AboutWindow.h"
#include "framework/Dispatch.h"
#include "framework/Screen.h"
#include "framework/Website.h"
#include "tests/support/AppFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/Process.h"
#include "tests/support/x11_env.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::waitProcessingEvents;
using Timer = fw::Timer;
// The class; the plain name AboutWindow is its accessor.
using About = class AboutWindow;

class AboutWindowTest : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    testsupport::AppFixture::SetUp();
    fw::testing::setShowURLHook([this](const std::string& address) { shownURLs.push_back(address); });
  }
  void TearDown() override {
    if (auto open = fw::_GetImplicitWindow("AboutWindow.AboutWindow")) open->Close();
    fw::testing::setShowURLHook({});
    testsupport::AppFixture::TearDown();
  }

  // Fires `timer` `times` times and answers the transparency after each firing.
  static std::vector<int> fire(About& window, Timer& timer, int times) {
    std::vector<int> applied;
    for (int i = 0; i < times; ++i) {
      timer.fire();
      applied.push_back(window.Transparency());
    }
    return applied;
  }
  static std::vector<int> modes(const About& window) {
    return {window.FadeInTimer()->Mode(), window.AboutTimer()->Mode(), window.FadeOutTimer()->Mode()};
  }
  // Brings a new window through the whole fade-in: it then waits.
  static void fadeIn(About& window) { fire(window, *window.FadeInTimer(), 27); }

  std::vector<std::string> shownURLs;
};

std::vector<int> steps(int from, int to, int by) {
  std::vector<int> values;
  for (int v = from; by > 0 ? v <= to : v >= to; v += by) values.push_back(v);
  return values;
}

TEST_F(AboutWindowTest, TheTimersFadeInWaitFadeOutAndClose) {
  auto window = AboutWindow();
  EXPECT_EQ(window->Transparency(), 255);
  EXPECT_EQ(modes(*window), (std::vector<int>{Timer::ModeMultiple, Timer::ModeOff, Timer::ModeOff}));
  EXPECT_EQ(window->FadeInTimer()->Period(), 50);

  EXPECT_EQ(fire(*window, *window->FadeInTimer(), 26), steps(255, 5, -10));
  fire(*window, *window->FadeInTimer(), 1);
  EXPECT_EQ(window->Transparency(), 5);
  EXPECT_EQ(modes(*window), (std::vector<int>{Timer::ModeOff, Timer::ModeSingle, Timer::ModeOff}));
  EXPECT_EQ(window->AboutTimer()->Period(), 10000);

  window->AboutTimer()->fire();
  EXPECT_EQ(modes(*window), (std::vector<int>{Timer::ModeOff, Timer::ModeOff, Timer::ModeMultiple}));
  EXPECT_EQ(window->FadeOutTimer()->Period(), 50);
  EXPECT_EQ(fire(*window, *window->FadeOutTimer(), 26), steps(0, 250, 10));
  EXPECT_TRUE(window->isOpen());
  window->FadeOutTimer()->fire();
  EXPECT_FALSE(window->isOpen());
  EXPECT_EQ(window->FadeOutTimer()->Mode(), Timer::ModeOff);

  // The next open builds a new window and starts over.
  auto next = AboutWindow();
  EXPECT_NE(next, window);
  EXPECT_EQ(next->Transparency(), 255);
  EXPECT_EQ(next->FadeInTimer()->Mode(), Timer::ModeMultiple);
}

TEST_F(AboutWindowTest, OnlyAClickDuringTheWaitStartsTheFadeOut) {
  struct Case {
    std::string phase;
    std::function<void(About&)> reach;
    std::vector<int> modesAfterClick;
    Timer& (*next)(About&);
    int nextApplied;  // the transparency applied by the running timer's next step
  };
  auto fadeInTimer = +[](About& w) -> Timer& { return *w.FadeInTimer(); };
  auto fadeOutTimer = +[](About& w) -> Timer& { return *w.FadeOutTimer(); };
  const std::vector<Case> cases = {
      {"fading in",
       [](About& w) { fire(w, *w.FadeInTimer(), 3); },
       {Timer::ModeMultiple, Timer::ModeOff, Timer::ModeOff},
       fadeInTimer,
       225},
      {"waiting", [](About& w) { fadeIn(w); }, {Timer::ModeOff, Timer::ModeOff, Timer::ModeMultiple}, fadeOutTimer, 0},
      {"fading out",
       [](About& w) {
         fadeIn(w);
         w.AboutTimer()->fire();
         fire(w, *w.FadeOutTimer(), 3);
       },
       {Timer::ModeOff, Timer::ModeOff, Timer::ModeMultiple},
       fadeOutTimer,
       30},
  };
  for (const auto& c : cases) {
    auto window = AboutWindow();
    c.reach(*window);
    EXPECT_TRUE(window->Event_MouseDown(150, 50)) << c.phase;
    EXPECT_EQ(modes(*window), c.modesAfterClick) << c.phase;
    c.next(*window).fire();
    EXPECT_EQ(window->Transparency(), c.nextApplied) << c.phase;
    window->Close();
  }
}

TEST_F(AboutWindowTest, CentringDropsTheRemainderTowardZero) {
  struct Case {
    int screen, window, origin;
  };
  for (const Case& c : {Case{1280, 300, 490}, Case{1279, 300, 489}, Case{200, 300, -50}, Case{299, 300, 0},
                        Case{800, 100, 350}, Case{99, 100, 0}, Case{300, 300, 0}}) {
    EXPECT_EQ(fw::centredOrigin(c.screen, c.window), c.origin) << c.screen << " for " << c.window;
  }
  // On this process's 1280 by 800 screen.
  auto window = AboutWindow();
  EXPECT_EQ(window->Width(), 300);
  EXPECT_EQ(window->Height(), 100);
  EXPECT_EQ(window->Left(), 490);
  EXPECT_EQ(window->Top(), 350);
}

TEST_F(AboutWindowTest, TheLabelsShowNameVersionMakerAndAddress) {
  auto window = AboutWindow();
  EXPECT_EQ(window->NameLabel()->Text(), "Screen Reel " + std::to_string(application->MajorVersion) + "." +
                                             std::to_string(application->MinorVersion));
  EXPECT_EQ(window->DevelopedLabel()->Text(), "Developed by \"Brindlewood Software\"");
  EXPECT_EQ(window->URLLabel()->Text(), fw::WebsiteHost());
}

TEST_F(AboutWindowTest, OpeningItAgainShowsTheSameWindowWithoutStartingOver) {
  auto first = AboutWindow();
  first->Show();
  fire(*first, *first->FadeInTimer(), 5);
  auto second = AboutWindow();
  second->Show();
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->Transparency(), 215);
  EXPECT_EQ(fire(*second, *second->FadeInTimer(), 1), std::vector<int>{205});
}

TEST_F(AboutWindowTest, PointerAndClicksByRealInput) {
  auto& x = testsupport::xserver();
  std::weak_ptr<About> weak;
  int left = 0, top = 0;
  {
    auto window = AboutWindow();
    weak = window;
    fadeIn(*window);
    window->Show();
    left = window->Left();
    top = window->Top();
  }
  auto at = [&](int dx, int dy) {
    return std::vector<std::string>{"mousemove", std::to_string(left + dx), std::to_string(top + dy)};
  };
  auto urlCursor = [&] { return weak.lock()->URLLabel()->MouseCursor(); };

  // Over the address: the finger; the pointer comes from outside each turn until the window is mapped.
  ASSERT_TRUE(waitProcessingEvents([&] {
    x.xdotool({"mousemove", "5", "5"});
    x.xdotool(at(150, 80));
    return urlCursor() == fw::Cursor::FingerPointer;
  }));
  x.xdotool(at(5, 50));
  EXPECT_TRUE(waitProcessingEvents([&] { return urlCursor() == fw::Cursor::StandardPointer; }));

  // A click on the address opens the website and is taken: the wait goes on.
  auto click = at(150, 80);
  click.insert(click.end(), {"click", "1"});
  x.xdotool(click);
  ASSERT_TRUE(waitProcessingEvents([&] { return !shownURLs.empty(); }));
  EXPECT_EQ(shownURLs, std::vector<std::string>{fw::WebsiteHost()});
  EXPECT_EQ(weak.lock()->AboutTimer()->Mode(), Timer::ModeSingle);

  // A click beside the labels cuts the wait short; the fade-out runs on the event loop, closes the
  // window and lets it go.
  click = at(5, 50);
  click.insert(click.end(), {"click", "1"});
  x.xdotool(click);
  EXPECT_TRUE(waitProcessingEvents([&] {
    auto window = weak.lock();
    return !window || window->FadeOutTimer()->Mode() == Timer::ModeMultiple;
  }));
  EXPECT_TRUE(waitProcessingEvents([&] { return weak.expired(); }));
  EXPECT_EQ(fw::_GetImplicitWindow("AboutWindow.AboutWindow"), nullptr);
}

}  // namespace
