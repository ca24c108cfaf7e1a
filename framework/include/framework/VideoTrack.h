#pragma once
// A video track of an EditableMovie (see EditableMovie.h).

#include <cstdint>
#include <memory>

namespace fw {

class Picture;

namespace detail {
class MovieFile;
}

class VideoTrack {
 public:
  VideoTrack(std::shared_ptr<detail::MovieFile> file, int index);
  ~VideoTrack();
  VideoTrack(const VideoTrack&) = delete;
  VideoTrack& operator=(const VideoTrack&) = delete;

  // Adds `picture` at the end of the track as its next frame, lasting 1 / frame rate seconds.
  // A null or empty picture adds a black frame; a picture of another size is scaled to the
  // track's. Transparent parts show black. A write that fails spoils the movie: later pictures
  // are dropped and CommitChanges answers false.
  void AppendPicture(const Picture* picture);

 private:
  std::shared_ptr<detail::MovieFile> file_;
  int index_;
};

}  // namespace fw
