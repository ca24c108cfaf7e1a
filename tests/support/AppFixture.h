#pragma once
// A registered application object for in-process tests, with its message boxes and beeps recorded
// instead of shown.

#include "app/App.h"
#include "framework/testing/TestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class AppFixture : public ::testing::Test {
protected:
  void SetUp() override {
    fw::testing::setMessageBoxHook([this](const std::string& text) {
      events.push_back("message");
      messages.push_back(text);
    });
    fw::testing::setBeepHook([this] { events.push_back("beep"); });
    application = std::make_unique<App>();
    fw::registerApplication(application.get());
  }
  void TearDown() override {
    fw::registerApplication(nullptr);
    application.reset();
    fw::testing::setMessageBoxHook({});
    fw::testing::setBeepHook({});
  }

  std::unique_ptr<App> application;
  std::vector<std::string> messages;
  // "beep" and "message", in the order they happened.
  std::vector<std::string> events;
};

}  // namespace testsupport
