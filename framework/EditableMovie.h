#pragma once
// A movie file being written (made by FolderItem::CreateMovie). Pictures are added through its
// video tracks; CommitChanges writes the movie's index and closes the file. A movie released
// without CommitChanges leaves an incomplete file behind, which the caller removes.
//
// The file is a QuickTime movie; each video track is encoded losslessly in 24-bit RGB (Animation
// codec), at exactly its own width and height, with a keyframe every ten seconds of movie.
// Everything here runs on the main thread.

#include <cstdint>
#include <memory>

namespace fw {

class VideoTrack;

namespace detail {
class MovieFile;
}

class EditableMovie {
public:
  explicit EditableMovie(std::shared_ptr<detail::MovieFile> file);
  ~EditableMovie();
  EditableMovie(const EditableMovie&) = delete;
  EditableMovie& operator=(const EditableMovie&) = delete;

  // A new, empty video track of width by height pixels whose pictures each last 1 / frameRate
  // seconds; null when width, height or frameRate is not above 0, when the encoder refuses the
  // size, or once pictures have been added to the movie.
  std::shared_ptr<VideoTrack> NewVideoTrack(std::int32_t width, std::int32_t height, double frameRate);

  // Finishes the movie and closes its file. False when this or any earlier write failed (a full
  // disk, for one); the file is then incomplete. Later calls answer the same.
  bool CommitChanges();

private:
  std::shared_ptr<detail::MovieFile> file_;
};

}  // namespace fw
