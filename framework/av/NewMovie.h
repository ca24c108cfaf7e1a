#pragma once
// Private to the framework: a movie file opened for writing, without FFmpeg's headers
// (FolderItem::CreateMovie makes its movies through it).

#include <memory>
#include <string>

namespace fw {
class EditableMovie;
}

namespace fw::detail {

// A new movie whose item is `path`, written under a hidden name beside it until it is committed.
// Throws IOException, with the system's or FFmpeg's own words, when it cannot be made.
std::shared_ptr<EditableMovie> newMovie(const std::string& path);

}  // namespace fw::detail
