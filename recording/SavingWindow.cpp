#include "recording/SavingWindow.h"

#include "app/App.h"
#include "framework/Application.h"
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

namespace {

std::string movieFileName(std::int32_t number) { return "Screen movie " + fw::Str(number) + ".mov"; }

// The item of that movie file in the destination folder, the folder resolved from its path text
// anew; null when the path names no folder item.
std::shared_ptr<fw::FolderItem> movieFileItem(std::int32_t number) {
  auto folder = fw::GetFolderItem(PreferencesModule::destinationFolder_, 0);
  return folder ? folder->Child(movieFileName(number)) : nullptr;
}

std::string movieFileMessage(std::int32_t number, const std::string& failure) {
  return "The \"" + movieFileName(number) + "\" file could not be " + failure + " in the \"" +
         PreferencesModule::destinationFolder_ + "\" folder.";
}

// However the save ends, even by an error, the window closes, and a movie file that was not
// written whole is removed.
class SaveEnd {
public:
  explicit SaveEnd(fw::Window& window) : window_(window) {}
  ~SaveEnd() {
    if (unfinishedMovie_) unfinishedMovie_->Delete();
    window_.Close();
  }
  SaveEnd(const SaveEnd&) = delete;
  SaveEnd& operator=(const SaveEnd&) = delete;

  void movieCreated(std::shared_ptr<fw::FolderItem> file) { unfinishedMovie_ = std::move(file); }
  void movieWritten() { unfinishedMovie_.reset(); }

private:
  fw::Window& window_;
  std::shared_ptr<fw::FolderItem> unfinishedMovie_;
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
  App& a = app();

  // The first number whose name no item (file or folder) uses yet.
  std::int32_t n = 1;
  auto candidate = movieFileItem(n);
  while (candidate && candidate->Exists()) {
    n = n + 1;
    candidate = movieFileItem(n);
    fw::RuntimeBackgroundTask();
  }

  SavingLabel()->setText(fw::Replace(SavingMessage(), "%FILENAME%", movieFileName(n)));
  Refresh(true);
  fw::BringApplicationToFront();

  // A stop before the first capture leaves nothing to write: no file, no message.
  if (a.tickList_.empty()) return;

  // Created exclusively: a name taken since the search is never overwritten.
  auto movie = candidate ? candidate->CreateMovie() : nullptr;
  if (!movie) {
    a.displayMessage(movieFileMessage(n, "created"));
    return;
  }
  end.movieCreated(candidate);

  auto track = movie->NewVideoTrack(a.selectionWidth_, a.selectionHeight_,
                                    static_cast<double>(PreferencesModule::numberOfFramesPerSecond_));
  if (!track) {
    movie.reset();
    a.displayMessage("The video track of the movie could not be created.");
    return;
  }

  std::int32_t frames = RetimingPass::frameCount(a.tickList_, PreferencesModule::numberOfFramesPerSecond_);

  auto bar = SavingProgressBar();
  bar->setValue(0);
  bar->setMaximum(frames);
  Refresh(true);

  RetimingPass pass(a.tickList_, PreferencesModule::numberOfFramesPerSecond_);
  for (std::int32_t j = 0; j <= frames; ++j) {
    bar->setValue(j);
    Refresh(true);
    std::size_t i = pass.captureFor(j);
    track->AppendPicture(a.pictureList_.at(i).get());
    fw::RuntimeBackgroundTask();
  }

  track.reset();
  // A failed write (a full disk) leaves an unreadable file: it is reported and removed.
  if (!movie->CommitChanges()) {
    movie.reset();
    a.displayMessage(movieFileMessage(n, "written"));
    return;
  }
  end.movieWritten();
}
