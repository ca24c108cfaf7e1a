#pragma once
// A movie file being written (made by FolderItem::CreateMovie). Pictures are added through its
// video tracks; CommitChanges writes the movie's index, closes the file and puts it in its place.
// Until then the movie is written under a hidden temporary name in the same folder, so that its
// item never holds an incomplete movie; a movie released before it is in place is removed.
//
// The file is a QuickTime movie; each video track is encoded losslessly in 24-bit RGB (Animation
// codec), at exactly its own width and height, with a keyframe every ten seconds of movie.
// Everything here runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

class FolderItem;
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

  // Finishes the movie, makes it last through a crash and puts it at its item without replacing
  // anything there. False when this or any earlier write failed (a full disk, for one): the
  // unfinished file is then removed. False too when an item of that name appeared meanwhile
  // (NameTaken): the whole movie then waits for PlaceAt. Later calls answer the same.
  bool CommitChanges();
  // Whether the last CommitChanges or PlaceAt found its name taken.
  bool NameTaken() const;
  // Puts a committed movie whose name was taken at `item` instead, in the same folder, without
  // replacing anything there; false as CommitChanges.
  bool PlaceAt(const FolderItem& item);
  // The system's or the library's own words for the last failure ("write /path: No space left on
  // device"); empty while nothing has failed.
  std::string LastErrorMessage() const;

 private:
  std::shared_ptr<detail::MovieFile> file_;
};

}  // namespace fw
