#pragma once
// Pictures of known pixels for movie tests, and movie files read back with ffmpeg (probeMovie is
// in Recorder.h).

#include "framework/Picture.h"
#include "tests/support/Process.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The 24-bit RGB bytes, row by row, of test picture `seed`: every pixel differs from its
// neighbours and from the same pixel of other seeds.
inline std::string patternRgb(int seed, int width, int height) {
  std::string rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgb += static_cast<char>((seed * 67 + x * 7) & 0xFF);
      rgb += static_cast<char>((seed * 29 + y * 13) & 0xFF);
      rgb += static_cast<char>(((x ^ y) * 5 + seed * 101 + 50) & 0xFF);
    }
  }
  return rgb;
}

inline std::string blackRgb(int width, int height) {
  return std::string(static_cast<size_t>(width) * height * 3, '\0');
}

// An opaque picture with those bytes, read from a PPM file written into `folder`.
inline std::shared_ptr<fw::Picture> pictureOf(const std::string& rgb, int width, int height, const TempDir& folder) {
  std::string path = folder.file("picture.ppm");
  writeFile(path, "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + rgb);
  auto picture = fw::Picture::open(path);
  std::remove(path.c_str());
  return picture;
}

// Test pictures 0 to count - 1 of width by height pixels.
inline std::vector<std::shared_ptr<fw::Picture>> patternPictures(int count, int width, int height,
                                                                 const TempDir& folder) {
  std::vector<std::shared_ptr<fw::Picture>> pictures;
  for (int seed = 0; seed < count; ++seed)
    pictures.push_back(pictureOf(patternRgb(seed, width, height), width, height, folder));
  return pictures;
}

// Every frame of the movie decoded to 24-bit RGB bytes, row by row.
inline std::vector<std::string> decodeFrames(const std::string& path, int width, int height) {
  auto result = run({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  std::vector<std::string> frames;
  size_t size = static_cast<size_t>(width) * height * 3;
  if (result.status != 0 || size == 0) return frames;
  for (size_t at = 0; at + size <= result.output.size(); at += size) frames.push_back(result.output.substr(at, size));
  return frames;
}

// Whether each frame is a keyframe, in order, as the movie's index marks them.
inline std::vector<bool> keyframes(const std::string& path) {
  auto result = run(
      {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=flags", "-of", "csv=p=0", path});
  std::vector<bool> keys;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) keys.push_back(line[0] == 'K');
  }
  return keys;
}

}  // namespace testsupport
