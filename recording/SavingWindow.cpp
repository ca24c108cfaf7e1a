#include "recording/SavingWindow.h"

#include "app/App.h"
#include "framework/Application.h"
#include "framework/DebugLog.h"
#include "framework/Dispatch.h"
#include "framework/EditableMovie.h"
#include "framework/FolderItem.h"
#include "framework/Label.h"
#include "framework/ProgressBar.h"
#include "framework/Screen.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "framework/Timer.h"
#include "framework/VideoTrack.h"
#include "preferences/PreferencesModule.h"
#include "recording/RetimingPass.h"

#include <algorithm>
#include <vector>

namespace {

std::string movieFileName(std::int32_t number) { return "Screen movie " + fw::Str(number) + ".mov"; }

// The item of that movie file in `folder`, the folder resolved from its path text anew; null when
// the path names no folder item.
std::shared_ptr<fw::FolderItem> movieFileItem(const std::string& folder, std::int32_t number) {
  auto item = fw::GetFolderItem(folder, 0);
  return item ? item->Child(movieFileName(number)) : nullptr;
}

// The first number from `from` on whose name no item (file or folder) uses yet in `folder`.
std::int32_t firstFreeNumber(const std::string& folder, std::int32_t from) {
  std::int32_t n = from;
  auto candidate = movieFileItem(folder, n);
  while (candidate && candidate->Exists()) {
    n = n + 1;
    candidate = movieFileItem(folder, n);
    fw::RuntimeBackgroundTask();
  }
  return n;
}

std::string movieFileMessage(std::int32_t number, const std::string& failure, const std::string& folder) {
  return "The \"" + movieFileName(number) + "\" file could not be " + failure + " in the \"" + folder + "\" folder.";
}

std::string savedInsteadMessage(std::int32_t number, const std::string& folder) {
  return "The \"" + movieFileName(number) + "\" file was saved in the \"" + folder + "\" folder instead.";
}

// Names the folders "A", "B" or "C".
std::string discardedMessage(const std::vector<std::string>& folders) {
  if (folders.empty()) return "The movie could not be saved in another folder either; the recording is discarded.";
  std::string names;
  for (size_t k = 0; k < folders.size(); ++k) {
    if (k > 0) names += k + 1 == folders.size() ? " or " : ", ";
    names += "\"" + folders[k] + "\"";
  }
  const char* noun = folders.size() == 1 ? " folder" : " folders";
  return "The movie could not be saved in the " + names + noun + " either; the recording is discarded.";
}

// Where a movie goes when its own folder cannot take it, in this order; folders that cannot be
// found are left out.
std::vector<std::string> fallbackFolders() {
  std::vector<std::string> folders;
  for (const auto& folder :
       {fw::SpecialFolder::Desktop(), fw::SpecialFolder::UserHome(), fw::SpecialFolder::Temporary()})
    if (folder) folders.push_back(folder->AbsolutePath());
  return folders;
}

// However the save ends, even by an error, the window closes. A movie not yet in its place is
// removed with its EditableMovie.
class SaveEnd {
 public:
  explicit SaveEnd(fw::Window& window) : window_(window) {}
  ~SaveEnd() { window_.Close(); }
  SaveEnd(const SaveEnd&) = delete;
  SaveEnd& operator=(const SaveEnd&) = delete;

 private:
  fw::Window& window_;
};

}  // namespace

std::shared_ptr<class SavingWindow> SavingWindow() { return fw::implicitWindow<class SavingWindow>("SavingWindow"); }

SavingWindow::SavingWindow() : fw::Window("SavingWindow") {}

SavingWindow::~SavingWindow() = default;

std::string SavingWindow::SavingMessage() {
  return fw::GetLocalizedString("SavingWindow.SavingMessage", "Saving of \"%FILENAME%\" on disk...", "");
}

void SavingWindow::Layout() {
  fw::WindowDesign design;
  design.width = 350;
  design.height = 70;
  design.minWidth = 350;
  design.minHeight = 70;
  design.maxWidth = 350;
  design.maxHeight = 70;
  design.frame = 2;
  design.title = "";
  design.closeButton = false;
  design.minimizeButton = false;
  design.maximizeButton = false;
  design.resizeable = false;
  design.liveResize = false;
  design.visible = false;
  design.fullScreen = false;
  design.menuBarVisible = true;
  design.hasBackColor = false;
  design.composite = false;
  design.placement = 0;
  applyDesign(design);
}

void SavingWindow::CreateControls() { _CreateControls0(); }

void SavingWindow::_CreateControls0() {
  auto label = std::make_shared<fw::Label>();
  label->setTextSize(12);
  label->setBounds(10, 10, 330, 20);
  label->setText("");
  label->setTextAlign(fw::Label::Align::Default);
  label->setMultiline(false);
  label->setTextColor(0x000000);
  label->setVisible(true);
  label->setEnabled(true);
  label->setLocks({.left = true, .top = true, .right = false, .bottom = false});
  addControl("SavingLabel", label);

  auto bar = std::make_shared<fw::ProgressBar>();
  bar->setBounds(10, 40, 330, 20);
  bar->setMaximum(100);
  bar->setValue(0);
  bar->setVisible(true);
  bar->setEnabled(true);
  bar->setLocks({.left = true, .top = true, .right = false, .bottom = false});
  addControl("SavingProgressBar", bar);

  savingTimer_ = std::make_shared<fw::Timer>();
  savingTimer_->setPeriod(1000);
  savingTimer_->setMode(fw::Timer::ModeOff);
  savingTimer_->Action = [this](fw::Timer& sender) { SavingTimer_Action(sender); };
}

std::shared_ptr<fw::Label> SavingWindow::SavingLabel() const { return control<fw::Label>("SavingLabel"); }

std::shared_ptr<fw::ProgressBar> SavingWindow::SavingProgressBar() const {
  return control<fw::ProgressBar>("SavingProgressBar");
}

std::shared_ptr<fw::Timer> SavingWindow::SavingTimer() const { return savingTimer_; }

void SavingWindow::SavingTimer_Action(fw::Timer&) { saveMovieToDisk(); }

void SavingWindow::Event_Open() {
  fw::ScreenInfo screen = fw::Screen(0);
  setLeft(fw::centredOrigin(screen.Width, Width()));
  setTop(fw::centredOrigin(screen.Height, Height()));
  fw::BringApplicationToFront();
  SavingTimer()->setMode(fw::Timer::ModeSingle);
}

void SavingWindow::saveMovieToDisk() {
  SaveEnd end(*this);
  const std::string destination = PreferencesModule::destinationFolder_;
  SaveAttempt attempt = writeMovieInto(destination);
  using Result = SaveAttempt::Result;
  if (attempt.result == Result::Written || attempt.result == Result::NothingToWrite) return;
  if (attempt.result == Result::NoTrack) {
    app().displayMessage("The video track of the movie could not be created.");
    return;
  }

  // The folder could not take the movie: the user hears so, a bug report finds the reason on
  // standard error, and the movie goes to another folder. The settings stay as they are.
  auto failure = [](const SaveAttempt& failed, const std::string& folder) {
    return movieFileMessage(failed.number, failed.result == Result::NotCreated ? "created" : "written", folder);
  };
  fw::DebugLog(failure(attempt, destination) + " (" + attempt.reason + ")");
  app().displayMessage(failure(attempt, destination));
  const auto destinationItem = fw::GetFolderItem(destination, 0);
  std::vector<std::string> triedInstead;
  for (const std::string& folder : fallbackFolders()) {
    if ((destinationItem && destinationItem->AbsolutePath() == folder) ||
        std::find(triedInstead.begin(), triedInstead.end(), folder) != triedInstead.end())
      continue;
    triedInstead.push_back(folder);
    attempt = writeMovieInto(folder);
    if (attempt.result == Result::Written) {
      app().displayMessage(savedInsteadMessage(attempt.number, folder));
      return;
    }
    fw::DebugLog(failure(attempt, folder) + " (" + attempt.reason + ")");
  }
  app().displayMessage(discardedMessage(triedInstead));
}

SavingWindow::SaveAttempt SavingWindow::writeMovieInto(const std::string& folder) {
  App& a = app();
  using Result = SaveAttempt::Result;

  std::int32_t n = firstFreeNumber(folder, 1);
  SavingLabel()->setText(fw::Replace(SavingMessage(), "%FILENAME%", movieFileName(n)));
  Refresh(true);
  fw::BringApplicationToFront();

  // A stop before the first capture leaves nothing to write: no file, no message.
  if (a.tickList_.empty()) return {Result::NothingToWrite, n, {}};

  auto candidate = movieFileItem(folder, n);
  if (!candidate) return {Result::NotCreated, n, "\"" + folder + "\" is not the absolute path of a folder"};
  auto movie = candidate->CreateMovie();
  if (!movie) return {Result::NotCreated, n, candidate->LastErrorMessage()};

  // A hand-edited settings file can hold any rate; capture and movie use it within 1 to 30.
  const std::int32_t rate = PreferencesModule::framesPerSecondInUse();
  auto track = movie->NewVideoTrack(a.selectionWidth_, a.selectionHeight_, static_cast<double>(rate));
  if (!track) return {Result::NoTrack, n, {}};

  std::int32_t frames = RetimingPass::frameCount(a.tickList_, rate);

  auto bar = SavingProgressBar();
  bar->setValue(0);
  bar->setMaximum(frames);
  Refresh(true);

  RetimingPass pass(a.tickList_, rate);
  for (std::int32_t j = 0; j <= frames; ++j) {
    bar->setValue(j);
    Refresh(true);
    std::size_t i = pass.captureFor(j);
    track->AppendPicture(a.pictureList_.at(i).get());
    fw::RuntimeBackgroundTask();
  }

  track.reset();
  bool written = movie->CommitChanges();
  // Another program (a second instance) took the number meanwhile: the movie takes the next free one.
  while (!written && movie->NameTaken()) {
    n = firstFreeNumber(folder, n + 1);
    auto item = movieFileItem(folder, n);
    if (!item) break;
    written = movie->PlaceAt(*item);
  }
  if (!written) return {Result::NotWritten, n, movie->LastErrorMessage()};
  return {Result::Written, n, {}};
}
