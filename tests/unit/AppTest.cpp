/*
 * Tests the application's report of unhandled errors, its handling of Apple events and its message
 * display, all through AppFixture, whose `messages` holds each shown text and whose `events` holds
 * the order of beeps and messages. The helper errorWith builds a NilObjectException with a chosen
 * stack so that one table can vary the message, the number and the stack lines independently. The
 * report is reached in two ways: by calling Event_UnhandledException directly, or through
 * fw::guarded, which must catch an error escaping its call, report it and return so that later
 * calls still run.
 */
#include "framework/Dispatch.h"
#include "framework/Errors.h"
#include "framework/Text.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::AppFixture;

class UnhandledErrorReport : public AppFixture {};

// Builds the error and attaches the stack, so each case sets the message, the number and the stack
// lines on their own.
fw::NilObjectException errorWith(const std::string& message, int number, std::vector<std::string> stack) {
  fw::NilObjectException error(message, number);
  error.setStack(std::move(stack));
  return error;
}

// A null error still gets the one-line report, and the call returns true, so it counts as handled.
TEST_F(UnhandledErrorReport, AbsentErrorShowsOneLineAndCountsAsHandled) {
  EXPECT_TRUE(application->Event_UnhandledException(nullptr));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Unhandled exception");
}

struct ReportCase {
  std::string message;
  int number;
  std::vector<std::string> stack;
  std::string expected;
};

// Empty message and stack leave out their lines; the first stack line follows "Stack: " and later
// ones start with "- ". With six stack lines a to f, only a, b, c and d appear.
TEST_F(UnhandledErrorReport, ReportTextFollowsTheErrorsParts) {
  const std::vector<ReportCase> cases = {
      {"", 0, {}, "Unhandled exception\nType: NilObjectException\nNumber: 0"},
      {"", -5, {}, "Unhandled exception\nType: NilObjectException\nNumber: -5"},
      {"gone", 7, {}, "Unhandled exception\nType: NilObjectException\nNumber: 7\nMessage: gone"},
      {"", 1, {"a"}, "Unhandled exception\nType: NilObjectException\nNumber: 1\nStack: a"},
      {"m",
       2,
       {"a", "b", "c", "d", "e", "f"},
       "Unhandled exception\nType: NilObjectException\nNumber: 2\nMessage: m\nStack: a\n- b\n- c\n- d"},
  };
  for (const auto& c : cases) {
    // The fixture keeps messages across loop passes, so each case starts from an empty list.
    messages.clear();
    auto error = errorWith(c.message, c.number, c.stack);
    EXPECT_TRUE(application->Event_UnhandledException(&error));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.expected) << "message '" << c.message << "', " << c.stack.size() << " stack lines";
  }
}

TEST_F(UnhandledErrorReport, ErrorEscapingAnEventReachesTheReportAndTheProgramGoesOn) {
  bool ranAfter = false;
  // The first guarded call throws; the second must still run, which ranAfter shows.
  fw::guarded([] { throw fw::OutOfBoundsException("index 9", 3); });
  fw::guarded([&] { ranAfter = true; });
  ASSERT_EQ(messages.size(), 1u);
  // rfind at position 0 checks only the prefix, because the stack text after "Stack: " is not
  // fixed.
  EXPECT_EQ(
      messages[0].rfind("Unhandled exception\nType: OutOfBoundsException\nNumber: 3\nMessage: index 9\nStack: ", 0), 0u)
      << messages[0];
  EXPECT_TRUE(ranAfter);
}

TEST_F(UnhandledErrorReport, ForeignErrorIsReportedWithItsTypeName) {
  // An exception from the standard library, not from the framework, is still reported, named by
  // its C++ type.
  fw::guarded([] { throw std::out_of_range("vector"); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Type: std::out_of_range"), std::string::npos) << messages[0];
}

class AppleEvent : public AppFixture {};

// The quit case comes last, so isQuitting is checked as false after each earlier case before it is
// expected to be true.
TEST_F(AppleEvent, OnlyTheQuitEventOfClassAevtQuits) {
  struct Case {
    std::string eventClass, eventID;
    bool handled;
  };
  for (const Case& c :
       {Case{"aevt", "odoc", false}, Case{"core", "quit", false}, Case{"", "", false}, Case{"aevt", "quit", true}}) {
    fw::AppleEvent event{c.eventClass, c.eventID};
    EXPECT_EQ(application->Event_HandleAppleEvent(event, c.eventClass, c.eventID), c.handled)
        << c.eventClass << "/" << c.eventID;
    EXPECT_EQ(application->isQuitting(), c.handled) << c.eventClass << "/" << c.eventID;
  }
}

class DisplayMessage : public AppFixture {};

// Each call beeps first and then shows its text, in call order.
TEST_F(DisplayMessage, TwoMessagesInARowBeepAndShowOneAfterTheOther) {
  application->displayMessage("first");
  application->displayMessage("second");
  EXPECT_EQ(events, (std::vector<std::string>{"beep", "message", "beep", "message"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DisplayMessage, TextIsShownExactlyAsPassed) {
  application->displayMessage("line one\rline \"two\"");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "line one\rline \"two\"");
}

}  // namespace
