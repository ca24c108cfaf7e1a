// The five picture accessors: loaded on first use from the resources folder, kept for the run, and
// tried again on each call until their file could be read.
#include "app/Pictures.h"
#include "framework/testing/TestHooks.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

struct PictureCase {
  std::function<std::shared_ptr<fw::Picture>()> accessor;
  std::string fileName;
  int transparent;
  int width, height;
};

// Each test starts and ends with no picture read, whatever ran before it in this process.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override { forgetProjectPictures(); }
  void TearDown() override {
    fw::testing::setResourcesFolder(std::nullopt);
    forgetProjectPictures();
  }
};

TEST_F(Pictures, EachIsReadOnceItsFileIsThereAndThenKeptForTheRun) {
  testsupport::TempDir resources;
  const std::string shipped = std::string(RECORDER_SOURCE_DIR) + "/resources/";
  const std::vector<PictureCase> cases = {
      {CursorPicture, "CursorPicture.png", 1, 16, 24},
      {GreenPicture, "GreenIconPicture.png", 0, 18, 18},
      {YellowPicture, "YellowIconPicture.png", 0, 18, 18},
      {RedPicture, "RedIconPicture.png", 0, 18, 18},
      {AboutWindowMetalPicture, "AboutWindowMetalPicture.png", 0, 300, 100},
  };
  for (const auto& c : cases) {
    // No resources folder, a file that is no picture, no file: no picture, on every call.
    fw::testing::setResourcesFolder(resources.file("missing"));
    EXPECT_EQ(c.accessor(), nullptr) << c.fileName;
    fw::testing::setResourcesFolder(resources.path());
    testsupport::writeFile(resources.file(c.fileName), "not a picture");
    EXPECT_EQ(c.accessor(), nullptr) << c.fileName;
    std::filesystem::remove(resources.file(c.fileName));
    EXPECT_EQ(c.accessor(), nullptr) << c.fileName;
    EXPECT_EQ(c.accessor(), nullptr) << c.fileName;
    // Put in place while the program runs: the next call reads it.
    std::filesystem::copy_file(shipped + c.fileName, resources.file(c.fileName));
    auto first = c.accessor();
    ASSERT_NE(first, nullptr) << c.fileName;
    EXPECT_EQ(first->Width(), c.width) << c.fileName;
    EXPECT_EQ(first->Height(), c.height) << c.fileName;
    EXPECT_EQ(first->Transparent(), c.transparent) << c.fileName;
    // Replaced by something else, then gone: the same picture all the same.
    std::filesystem::copy_file(shipped + "RedIconPicture.png", resources.file(c.fileName),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(c.accessor(), first) << c.fileName;
    std::filesystem::remove(resources.file(c.fileName));
    EXPECT_EQ(c.accessor(), first) << c.fileName;
  }
}

}  // namespace
