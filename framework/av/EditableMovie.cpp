// The public face of movie writing; the work is done by MovieFile.
#include "framework/EditableMovie.h"

#include "framework/FolderItem.h"
#include "framework/VideoTrack.h"
#include "framework/av/MovieFile.h"
#include "framework/av/NewMovie.h"

namespace fw {

EditableMovie::EditableMovie(std::shared_ptr<detail::MovieFile> file) : file_(std::move(file)) {}

EditableMovie::~EditableMovie() = default;

std::shared_ptr<VideoTrack> EditableMovie::NewVideoTrack(std::int32_t width, std::int32_t height, double frameRate) {
  // MovieFile answers a negative index when it refuses the track; each VideoTrack shares the
  // MovieFile and writes through its index.
  int index = file_->addVideoTrack(width, height, frameRate);
  if (index < 0) return nullptr;
  return std::make_shared<VideoTrack>(file_, index);
}

// Every track and this movie share one MovieFile, so tracks still held after the commit point at
// the closed file.
bool EditableMovie::CommitChanges() { return file_->commit(); }

bool EditableMovie::NameTaken() const { return file_->nameTaken(); }

bool EditableMovie::PlaceAt(const FolderItem& item) { return file_->placeAt(item.AbsolutePath()); }

std::string EditableMovie::LastErrorMessage() const { return file_->failure(); }

VideoTrack::VideoTrack(std::shared_ptr<detail::MovieFile> file, int index) : file_(std::move(file)), index_(index) {}

VideoTrack::~VideoTrack() = default;

void VideoTrack::AppendPicture(const Picture* picture) { file_->append(index_, picture); }

namespace detail {

std::shared_ptr<EditableMovie> newMovie(const std::string& path) {
  // At first only the movie holds the MovieFile; it is released once the movie and all its tracks
  // are gone.
  return std::make_shared<EditableMovie>(std::make_shared<MovieFile>(path));
}

}  // namespace detail

}  // namespace fw
