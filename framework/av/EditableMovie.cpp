// The public face of movie writing; the work is done by MovieFile.
#include "framework/EditableMovie.h"

#include "framework/FolderItem.h"
#include "framework/VideoTrack.h"
#include "framework/av/MovieFile.h"

namespace fw {

EditableMovie::EditableMovie(std::shared_ptr<detail::MovieFile> file) : file_(std::move(file)) {}

EditableMovie::~EditableMovie() = default;

std::shared_ptr<VideoTrack> EditableMovie::NewVideoTrack(std::int32_t width, std::int32_t height, double frameRate) {
  int index = file_->addVideoTrack(width, height, frameRate);
  if (index < 0) return nullptr;
  return std::make_shared<VideoTrack>(file_, index);
}

bool EditableMovie::CommitChanges() { return file_->commit(); }

VideoTrack::VideoTrack(std::shared_ptr<detail::MovieFile> file, int index) : file_(std::move(file)), index_(index) {}

VideoTrack::~VideoTrack() = default;

void VideoTrack::AppendPicture(const Picture* picture) { file_->append(index_, picture); }

// Declared with FolderItem; defined here, beside the muxer it opens.
std::shared_ptr<EditableMovie> FolderItem::CreateMovie() const {
  try {
    return std::make_shared<EditableMovie>(std::make_shared<detail::MovieFile>(path_));
  } catch (const IOException&) {
    return nullptr;
  }
}

}  // namespace fw
