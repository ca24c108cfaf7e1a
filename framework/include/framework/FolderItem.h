#pragma once
// Files and folders, named by absolute POSIX paths (UTF-8). A FolderItem may name an item that does
// not exist (yet).

#include <memory>
#include <string>

namespace fw {

class Picture;
class EditableMovie;

class FolderItem {
 public:
  explicit FolderItem(std::string absolutePath);

  // The item of that name inside this folder, existing or not; null for a name that is not one
  // plain item name (empty, ".", "..", or containing "/").
  std::shared_ptr<FolderItem> Child(const std::string& name) const;
  std::shared_ptr<FolderItem> Parent() const;

  bool Exists() const;
  bool Directory() const;
  // The item's own name: the last part of its path.
  std::string Name() const;
  // The absolute path, the form that GetFolderItem(path, 0) takes back.
  std::string AbsolutePath() const { return path_; }

  // Deletes the file or the empty folder. LastErrorCode tells the outcome (0: done).
  void Delete();
  // The outcome of the last Delete or CreateMovie: 0 when it succeeded, else the error's number
  // and the system's or the library's own words for it.
  int LastErrorCode() const { return lastError_; }
  const std::string& LastErrorMessage() const { return lastErrorMessage_; }

  // The creator code, a four-character text, kept in the extended attribute "user.creator" where
  // the file system has them; empty where it has none or none is set. Setting it where it cannot be
  // kept does nothing. While a TextOutputStream is replacing this file, both act on the file that
  // is taking its place.
  std::string MacCreator() const;
  void setMacCreator(const std::string& code);

  // The picture in this file; null when the file is missing or is not a picture.
  std::shared_ptr<Picture> OpenAsPicture() const;

  // A new QuickTime movie for this item (see EditableMovie): written under a hidden temporary name
  // in the same folder, created exclusively, and put at this item by CommitChanges. Null when an
  // item of this name exists already or the file cannot be created. Unfinished movies that were
  // left in the folder under such names, and that no one is writing any more, are removed first.
  std::shared_ptr<EditableMovie> CreateMovie();

 private:
  std::string path_;
  int lastError_ = 0;
  std::string lastErrorMessage_;
};

// The item that an absolute path names (mode 0: absolute path); null when the path is not absolute.
std::shared_ptr<FolderItem> GetFolderItem(const std::string& path, int mode = 0);

// The application's resources folder: "Resources" in the parent of the executable's folder.
std::shared_ptr<FolderItem> _GetApplicationBundleResources();

namespace SpecialFolder {
// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
// It is made (mode 0700) when missing, as the XDG base directories ask; null when it is not a
// folder and cannot be made one, or there is no home folder to put it in.
std::shared_ptr<FolderItem> Preferences();
// The user's desktop folder: XDG_DESKTOP_DIR of "user-dirs.dirs" in the configuration folder, else
// ~/Desktop. The folder may not exist. Null when neither names a place (no home folder).
std::shared_ptr<FolderItem> Desktop();
// The user's home folder: $HOME when it is an absolute path, else the account's; null when there
// is none.
std::shared_ptr<FolderItem> UserHome();
// The folder for temporary files: $TMPDIR when it is an absolute path, else /tmp.
std::shared_ptr<FolderItem> Temporary();
}  // namespace SpecialFolder

}  // namespace fw
