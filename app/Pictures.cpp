/*
 * Keeps one cached pointer per picture in a function-local static. load returns the cached one, or
 * looks the file up in the bundle's resources and stores whatever it gets, null included, so a
 * missing file is looked for again on the next call.
 */
#include "app/Pictures.h"

#include "framework/FolderItem.h"

#include <string>

namespace {

// The pictures read so far; null until their file has been read.
struct ProjectPictures {
  std::shared_ptr<fw::Picture> cursor, green, yellow, red, aboutWindowMetal;
};

ProjectPictures& pictures() {
  static ProjectPictures kept;
  return kept;
}

std::shared_ptr<fw::Picture> load(std::shared_ptr<fw::Picture>& pic, const std::string& fileName) {
  if (pic) return pic;
  auto resources = fw::_GetApplicationBundleResources();
  if (!resources) return nullptr;
  auto file = resources->Child(fileName);
  pic = file ? file->OpenAsPicture() : nullptr;
  return pic;
}

}  // namespace

std::shared_ptr<fw::Picture> CursorPicture() {
  auto& pic = pictures().cursor;
  bool wasLoaded = pic != nullptr;
  load(pic, "CursorPicture.png");
  // The transparency is set only on the call that actually read the file, so once per read rather
  // than on every call.
  if (pic && !wasLoaded) pic->setTransparent(1);
  return pic;
}

std::shared_ptr<fw::Picture> GreenPicture() { return load(pictures().green, "GreenIconPicture.png"); }

std::shared_ptr<fw::Picture> YellowPicture() { return load(pictures().yellow, "YellowIconPicture.png"); }

std::shared_ptr<fw::Picture> RedPicture() { return load(pictures().red, "RedIconPicture.png"); }

std::shared_ptr<fw::Picture> AboutWindowMetalPicture() {
  return load(pictures().aboutWindowMetal, "AboutWindowMetalPicture.png");
}

void forgetProjectPictures() { pictures() = {}; }
