#include "app/Pictures.h"

#include "framework/FolderItem.h"

#include <string>

namespace {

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
  static std::shared_ptr<fw::Picture> pic;
  bool wasLoaded = pic != nullptr;
  load(pic, "CursorPicture.png");
  if (pic && !wasLoaded) pic->setTransparent(1);
  return pic;
}

std::shared_ptr<fw::Picture> GreenPicture() {
  static std::shared_ptr<fw::Picture> pic;
  return load(pic, "GreenIconPicture.png");
}

std::shared_ptr<fw::Picture> YellowPicture() {
  static std::shared_ptr<fw::Picture> pic;
  return load(pic, "YellowIconPicture.png");
}

std::shared_ptr<fw::Picture> RedPicture() {
  static std::shared_ptr<fw::Picture> pic;
  return load(pic, "RedIconPicture.png");
}

std::shared_ptr<fw::Picture> AboutWindowMetalPicture() {
  static std::shared_ptr<fw::Picture> pic;
  return load(pic, "AboutWindowMetalPicture.png");
}
