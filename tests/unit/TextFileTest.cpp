// Text files line by line, the creator code, and the user's configuration and desktop folders.
#include "framework/FolderItem.h"
#include "framework/TextInputStream.h"
#include "framework/TextOutputStream.h"
#include "tests/support/Process.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace {

using testsupport::entriesOf;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::writeFile;

// Reads until EndOfFile; when Open fails the failure is recorded and an empty list comes back, so
// the caller's comparison still runs.
std::vector<std::string> readLines(const std::string& path) {
  auto stream = fw::TextInputStream::Open(*fw::GetFolderItem(path));
  EXPECT_TRUE(stream) << path;
  std::vector<std::string> lines;
  while (stream && !stream->EndOfFile()) lines.push_back(stream->ReadLine());
  return lines;
}

TEST(TextFile, LinesComeBackExactlyAsWritten) {
  TempDir dir;
  // An embedded NUL, bytes that are not UTF-8, and empty first and last lines must all survive
  // unchanged.
  const std::vector<std::string> lines = {"",
                                          "plain",
                                          "  blanks kept  ",
                                          "Zoë 映画 ß",
                                          "a = b = c",
                                          "tab\there",
                                          std::string("nul\0inside", 10),
                                          "\x80\xff not UTF-8",
                                          ""};
  auto file = fw::GetFolderItem(dir.file("lines"));
  auto out = fw::TextOutputStream::Create(*file);
  ASSERT_TRUE(out);
  for (auto& line : lines) out->WriteLine(line);
  // Flush, Close, and then a zero LastErrorCode show that every write and the final step
  // succeeded.
  out->Flush();
  out->Close();
  EXPECT_EQ(out->LastErrorCode(), 0);
  EXPECT_EQ(readLines(file->AbsolutePath()), lines);
}

TEST(TextFile, ReadLineAcceptsEitherLineEndAndAMissingLastOne) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  // CR-LF loses its CR, a lone CR stays inside the line, a missing final line feed still yields
  // the last line, and an empty file yields no lines at all.
  const std::vector<Case> cases = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},
      {std::string(300000, 'x') + "\ny", {std::string(300000, 'x'), "y"}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    writeFile(dir.file("in"), c.content);
    EXPECT_EQ(readLines(dir.file("in")), c.lines) << c.content.substr(0, 20);
  }
}

TEST(TextFile, OnlyPlainFilesOpenForReading) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("folder"));
  EXPECT_FALSE(fw::TextInputStream::Open(*fw::GetFolderItem(dir.file("missing"))));
  // A missing path and a folder both give no stream.
  EXPECT_FALSE(fw::TextInputStream::Open(*fw::GetFolderItem(dir.file("folder"))));
}

TEST(TextFile, ReplacementTakesTheOldPlaceOnlyAtClose) {
  TempDir dir;
  auto file = fw::GetFolderItem(dir.file("settings"));
  writeFile(file->AbsolutePath(), "old\n");

  {
    // This stream goes out of scope at the closing brace without Close, to show that dropping it
    // leaves the old file alone.
    auto abandoned = fw::TextOutputStream::Create(*file);
    ASSERT_TRUE(abandoned);
    abandoned->WriteLine("new");
    abandoned->Flush();
    // Even after Flush, the new text is held apart from the file until Close.
    EXPECT_EQ(readFile(file->AbsolutePath()), "old\n") << "not yet closed";
  }
  EXPECT_EQ(readFile(file->AbsolutePath()), "old\n") << "dropped without Close";
  // Only settings remains: the abandoned write left no file behind.
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"settings"});

  auto out = fw::TextOutputStream::Create(*file);
  out->WriteLine("new");
  out->Close();
  EXPECT_EQ(readFile(file->AbsolutePath()), "new\n");
  EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"settings"});

  // Create fails outright when the folder does not exist.
  EXPECT_FALSE(fw::TextOutputStream::Create(*fw::GetFolderItem(dir.file("no such folder/settings"))));
}

// A dotfile manager's link stays a link: the file it leads to gets the new text, beside which the
// new file was written.
TEST(TextFile, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string target;
  };
  TempDir dir;
  std::filesystem::create_directories(dir.file("config"));
  std::filesystem::create_directories(dir.file("dotfiles"));
  const std::vector<Case> cases = {
      {"absolute", {{"config/settings", dir.file("dotfiles/settings")}}, "dotfiles/settings"},
      {"relative", {{"config/settings", "../dotfiles/settings"}}, "dotfiles/settings"},
      {"chain", {{"config/settings", "middle"}, {"config/middle", "../dotfiles/settings"}}, "dotfiles/settings"},
      {"dangling", {{"config/settings", "../dotfiles/new"}}, "dotfiles/new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* folder : {"config", "dotfiles"}) {
      // Both folders are emptied so that no link or file from the previous case remains.
      for (auto& entry : std::filesystem::directory_iterator(dir.file(folder))) std::filesystem::remove(entry.path());
    }
    // For the dangling link the target is missing, and the write must create it.
    if (c.name != "dangling") writeFile(dir.file(c.target), "old\n");
    for (const auto& [link, destination] : c.links) std::filesystem::create_symlink(destination, dir.file(link));

    auto out = fw::TextOutputStream::Create(*fw::GetFolderItem(dir.file("config/settings")));
    ASSERT_TRUE(out);
    out->WriteLine("new");
    out->Close();
    EXPECT_EQ(out->LastErrorCode(), 0);

    for (const auto& [link, destination] : c.links) {
      // Each link still exists and still holds the same text it was made with.
      ASSERT_TRUE(std::filesystem::is_symlink(dir.file(link))) << link;
      EXPECT_EQ(std::filesystem::read_symlink(dir.file(link)).string(), destination);
    }
    EXPECT_EQ(readFile(dir.file(c.target)), "new\n");
    EXPECT_EQ(readFile(dir.file("config/settings")), "new\n");
    // The target is the only entry in dotfiles, so no temporary file is left beside it.
    EXPECT_EQ(entriesOf(dir.file("dotfiles")),
              std::set<std::string>{std::filesystem::path(c.target).filename().string()});
  }
}

// The old file's permissions carry over, but its owner can always read it back and write it.
TEST(TextFile, ReplacementKeepsThePermissionsReadableAndWritableByItsOwner) {
  struct Case {
    std::filesystem::perms before, after;
  };
  using P = std::filesystem::perms;
  // Owner read and write are always added and every other bit is kept as it was; for example an
  // owner-write-only file comes back readable and writable by its owner.
  const std::vector<Case> cases = {
      {P::none, P::owner_read | P::owner_write},
      {P::owner_read | P::owner_write | P::group_read, P::owner_read | P::owner_write | P::group_read},
      {P::owner_read | P::group_read | P::others_read, P::owner_read | P::owner_write | P::group_read | P::others_read},
      {P::owner_write, P::owner_read | P::owner_write},
      {P::owner_all | P::group_read | P::group_exec, P::owner_all | P::group_read | P::group_exec},
  };
  TempDir dir;
  auto file = fw::GetFolderItem(dir.file("settings"));
  for (const auto& c : cases) {
    // The trace shows the mode as a plain number, for example 416 for owner read and write plus
    // group read.
    SCOPED_TRACE(static_cast<int>(c.before));
    writeFile(file->AbsolutePath(), "old\n");
    std::filesystem::permissions(file->AbsolutePath(), c.before);
    auto out = fw::TextOutputStream::Create(*file);
    ASSERT_TRUE(out);
    out->WriteLine("new");
    out->Close();
    EXPECT_EQ(out->LastErrorCode(), 0);
    EXPECT_EQ(std::filesystem::status(file->AbsolutePath()).permissions(), c.after);
    EXPECT_EQ(readFile(file->AbsolutePath()), "new\n");
  }
}

TEST(TextFile, CreatorCodeSetWhileReplacingStaysWithTheNewFile) {
  TempDir dir;
  auto file = fw::GetFolderItem(dir.file("settings"));
  auto out = fw::TextOutputStream::Create(*file);
  // The code is set while the stream is still open, before the replacement happens, and it must
  // still be on the file after Close.
  file->setMacCreator("SRel");
  out->WriteLine("x");
  out->Close();
  // This test needs a file system with user extended attributes (ext4, xfs, btrfs, recent tmpfs).
  EXPECT_EQ(file->MacCreator(), "SRel");

  // Where there is nothing to keep the code in, setting it changes nothing and fails quietly.
  auto elsewhere = fw::GetFolderItem("/proc/self/status");
  elsewhere->setMacCreator("SRel");
  EXPECT_EQ(elsewhere->MacCreator(), "");
}

TEST(SpecialFolders, ConfigurationFolderFollowsXdgConfigHomeAndIsMadeWhenMissing) {
  TempDir dir;
  struct Case {
    std::optional<std::string> xdgConfigHome;
    std::string expected;
  };
  // An absolute XDG_CONFIG_HOME is used as given, nested folders included; unset, empty or
  // relative falls back to .config under HOME.
  const std::vector<Case> cases = {
      {dir.file("cfg/nested"), dir.file("cfg/nested")},
      {std::nullopt, dir.file("home/.config")},
      {"", dir.file("home/.config")},
      {"relative/config", dir.file("home/.config")},
  };
  ScopedEnv home("HOME", dir.file("home"));
  for (const auto& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfigHome);
    auto folder = fw::SpecialFolder::Preferences();
    ASSERT_TRUE(folder) << c.expected;
    EXPECT_EQ(folder->AbsolutePath(), c.expected);
    // The folder must exist afterwards, though none of these paths was made beforehand.
    EXPECT_TRUE(folder->Directory()) << c.expected;
  }
}

TEST(SpecialFolders, DesktopFollowsTheUserDirsFileElseHomeDesktop) {
  TempDir dir;
  const std::string home = dir.file("home");
  struct Case {
    std::optional<std::string> userDirs;  // nothing: no file
    std::string expected;
  };
  // Only an uncommented XDG_DESKTOP_DIR holding an absolute path or one starting with $HOME
  // counts; $HOME becomes HOME, a slash right after it is dropped, escaped quotes are unescaped,
  // and anything else falls back to Desktop under HOME.
  const std::vector<Case> cases = {
      {std::nullopt, home + "/Desktop"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DESKTOP_DIR=\"/data/Schreibtisch\"\n", "/data/Schreibtisch"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", home},
      {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", home + "/My \"Desk\""},
      {"XDG_DESKTOP_DIR=\"$HOME/Área de trabalho\"\n", home + "/Área de trabalho"},
      {"#XDG_DESKTOP_DIR=\"/commented\"\n", home + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"relative\"\n", home + "/Desktop"},
  };
  ScopedEnv homeVariable("HOME", home);
  ScopedEnv config("XDG_CONFIG_HOME", dir.file("cfg"));
  std::filesystem::create_directories(dir.file("cfg"));
  for (const auto& c : cases) {
    // The file is removed before each case; remove does nothing when it is absent, so the no-file
    // case works even when it runs first.
    std::filesystem::remove(dir.file("cfg/user-dirs.dirs"));
    if (c.userDirs) writeFile(dir.file("cfg/user-dirs.dirs"), *c.userDirs);
    auto desktop = fw::SpecialFolder::Desktop();
    ASSERT_TRUE(desktop) << c.expected;
    EXPECT_EQ(desktop->AbsolutePath(), c.expected) << c.userDirs.value_or("no file");
  }
}

}  // namespace
