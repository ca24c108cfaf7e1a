#pragma once
// A registered application object for in-process tests, with its message boxes and beeps recorded
// instead of shown. BasicAppFixture takes a subclass of App that a test needs instead.

#include "app/App.h"
#include "framework/testing/TestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

template <typename Application>
class BasicAppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::testing::setMessageBoxHook([this](const std::string& text) {
      events.push_back("message");
      messages.push_back(text);
    });
    fw::testing::setBeepHook([this] { events.push_back("beep"); });
    application = std::make_unique<Application>();
    fw::registerApplication(application.get());
  }
  void TearDown() override {
    fw::registerApplication(nullptr);
    application.reset();
    fw::testing::setMessageBoxHook({});
    fw::testing::setBeepHook({});
  }

  std::unique_ptr<Application> application;
  std::vector<std::string> messages;
  // "beep" and "message", in the order they happened.
  std::vector<std::string> events;
};

using AppFixture = BasicAppFixture<App>;

}  // namespace testsupport
