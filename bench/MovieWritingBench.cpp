// Movie writing speed: 300 frames of 1280 by 720 desktop-like content appended to a movie
// track (the way the progress window writes a recording), against the ffmpeg command line
// encoding the very same frames from raw RGB with the same codec and keyframe interval.
//
// Our figure counts the time spent in CreateMovie, NewVideoTrack, AppendPicture and
// CommitChanges; preparing the pictures is left out. ffmpeg's figure is its own transcoding time
// ("-benchmark" rtime), which leaves out its start-up. Each side runs several times; the best
// run counts. Both movies are then decoded and compared.
//
// Usage: movie_writing_bench [runs]

#include "bench/Mix.h"
#include "framework/EditableMovie.h"
#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/VideoTrack.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::mix;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 300;
constexpr int kRate = 10;
constexpr int kKeyframeInterval = 10 * kRate;
constexpr int kBatch = 50;

using Clock = std::chrono::steady_clock;

struct Rgb {
  std::uint8_t r, g, b;
};

// A 24-bit RGB picture with the few drawing operations a desktop needs.
class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight * 3) {}

  void fill(int left, int top, int width, int height, Rgb colour) {
    for (int y = std::max(0, top); y < std::min(kHeight, top + height); ++y)
      for (int x = std::max(0, left); x < std::min(kWidth, left + width); ++x) put(x, y, colour);
  }

  // A 5 by 9 dot glyph standing for character `code`.
  void glyph(int left, int top, std::uint32_t code, Rgb colour) {
    std::uint32_t bits = mix(code * 2654435761u + 17);
    std::uint32_t more = mix(bits);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 5; ++x) {
        int bit = y * 5 + x;
        bool on = bit < 32 ? (bits >> bit) & 1 : (more >> (bit - 32)) & 1;
        if (on) put(left + x, top + y, colour);
      }
  }

  // An arrow pointer, black with a white border, its tip at (left, top).
  void pointer(int left, int top) {
    for (int y = 0; y < 19; ++y)
      for (int x = 0; x <= std::min(y, 11); ++x) {
        bool edge = x == 0 || x == std::min(y, 11) || y == 18;
        put(left + x, top + y, edge ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
      }
  }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  void put(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    auto* pixel = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 3];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
  }

  std::vector<std::uint8_t> pixels_;
};

// Frame k of a desktop session: a wallpaper, a task bar with a clock, an editor into which one
// character is typed per frame (scrolling when full, dragged aside every ten seconds), a
// terminal printing a line every three seconds, and a pointer moving all the time.
Canvas desktopFrame(int k) {
  Canvas canvas;
  for (int y = 0; y < kHeight; ++y)
    canvas.fill(0, y, kWidth, 1,
                Rgb{static_cast<std::uint8_t>(20 + y / 12), static_cast<std::uint8_t>(40 + y / 16),
                    static_cast<std::uint8_t>(90 + y / 10)});
  canvas.fill(0, kHeight - 32, kWidth, 32, Rgb{48, 48, 52});
  for (int icon = 0; icon < 8; ++icon)
    canvas.fill(8 + icon * 36, kHeight - 26, 20, 20, Rgb{static_cast<std::uint8_t>(60 + icon * 20), 120, 200});
  for (int digit = 0; digit < 5; ++digit)
    canvas.glyph(kWidth - 60 + digit * 7, kHeight - 20, (k / 10) + digit, {220, 220, 220});

  // The editor: 30 lines of 90 characters; text typed so far = 900 characters + k.
  const int editorLeft = 60 + 40 * (k / 100), editorTop = 50, editorWidth = 700, editorHeight = 520;
  canvas.fill(editorLeft, editorTop, editorWidth, 24, Rgb{60, 90, 160});
  for (int c = 0; c < 14; ++c) canvas.glyph(editorLeft + 10 + c * 7, editorTop + 8, 500 + c, {255, 255, 255});
  canvas.fill(editorLeft, editorTop + 24, editorWidth, editorHeight - 24, Rgb{255, 255, 255});
  const int columns = 90, rows = 30;
  int typed = 900 + k;
  int firstLine = std::max(0, typed / columns - (rows - 1));
  for (int line = firstLine; line <= typed / columns; ++line) {
    int length = line < typed / columns ? columns - static_cast<int>(mix(line) % 30) : typed % columns;
    for (int c = 0; c < length; ++c)
      canvas.glyph(editorLeft + 8 + c * 7, editorTop + 32 + (line - firstLine) * 16, mix(line * 131 + c) % 96,
                   {20, 20, 20});
  }

  // The terminal: a new line every 30 frames.
  const int terminalLeft = 820, terminalTop = 120;
  canvas.fill(terminalLeft, terminalTop, 420, 400, Rgb{30, 30, 30});
  int printed = 10 + k / 30;
  for (int line = std::max(0, printed - 23); line < printed; ++line) {
    int length = 20 + static_cast<int>(mix(line + 7) % 35);
    for (int c = 0; c < length; ++c)
      canvas.glyph(terminalLeft + 6 + c * 7, terminalTop + 8 + (line - std::max(0, printed - 23)) * 16,
                   mix(line * 31 + c) % 96, {120, 220, 120});
  }

  canvas.pointer(640 + static_cast<int>(400 * std::sin(k * 0.05)), 360 + static_cast<int>(250 * std::sin(k * 0.07)));
  return canvas;
}

std::string ppmOf(const std::vector<std::uint8_t>& rgb) {
  std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  return header + std::string(rgb.begin(), rgb.end());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Seconds spent writing the frames of `raw` through our movie classes into `moviePath`.
double writeOurs(const std::string& raw, const std::string& moviePath, const std::string& scratch) {
  std::filesystem::remove(moviePath);
  const size_t frameBytes = static_cast<size_t>(kWidth) * kHeight * 3;
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::uint8_t> rgb(frameBytes);
  Clock::duration spent{};

  auto start = Clock::now();
  auto movie = fw::FolderItem(moviePath).CreateMovie();
  auto track = movie ? movie->NewVideoTrack(kWidth, kHeight, kRate) : nullptr;
  spent += Clock::now() - start;
  if (!track) {
    std::cerr << "cannot create " << moviePath << "\n";
    std::exit(1);
  }
  // As in the program, the pictures wait in memory and are appended one after the other; they
  // are read in batches to keep the memory used moderate.
  for (int first = 0; first < kFrames; first += kBatch) {
    std::vector<std::shared_ptr<fw::Picture>> pictures;
    for (int k = first; k < std::min(kFrames, first + kBatch); ++k) {
      in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(frameBytes));
      writeFile(scratch, ppmOf(rgb));
      pictures.push_back(fw::Picture::open(scratch));
    }
    start = Clock::now();
    for (auto& picture : pictures) track->AppendPicture(picture.get());
    spent += Clock::now() - start;
  }
  start = Clock::now();
  track.reset();
  bool written = movie->CommitChanges();
  spent += Clock::now() - start;
  if (!written) {
    std::cerr << "cannot write " << moviePath << "\n";
    std::exit(1);
  }
  return std::chrono::duration<double>(spent).count();
}

// ffmpeg's own transcoding time, in seconds, for the same frames.
double writeWithFfmpeg(const std::string& raw, const std::string& moviePath, const std::string& log) {
  std::string command = "ffmpeg -nostdin -hide_banner -loglevel info -benchmark -y -f rawvideo -pix_fmt rgb24 -s " +
                        std::to_string(kWidth) + "x" + std::to_string(kHeight) + " -r " + std::to_string(kRate) +
                        " -i '" + raw + "' -c:v qtrle -g " + std::to_string(kKeyframeInterval) + " '" + moviePath +
                        "' >'" + log + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::cerr << "ffmpeg failed:\n" << readFile(log);
    std::exit(1);
  }
  std::string text = readFile(log);
  auto at = text.rfind("rtime=");
  if (at == std::string::npos) {
    std::cerr << "no benchmark line from ffmpeg:\n" << text;
    std::exit(1);
  }
  return std::atof(text.c_str() + at + 6);
}

std::string decodedDigest(const std::string& moviePath, const std::string& log) {
  std::string command =
      "ffmpeg -nostdin -v error -i '" + moviePath + "' -f rawvideo -pix_fmt rgb24 - | md5sum >'" + log + "'";
  if (std::system(command.c_str()) != 0) return "(decoding failed)";
  return readFile(log).substr(0, 32);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("movie-writing-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string raw = (folder / "frames.rgb").string();
  const std::string ours = (folder / "ours.mov").string();
  const std::string theirs = (folder / "ffmpeg.mov").string();
  const std::string scratch = (folder / "frame.ppm").string();
  const std::string log = (folder / "log.txt").string();

  {
    std::ofstream out(raw, std::ios::binary);
    for (int k = 0; k < kFrames; ++k) {
      Canvas frame = desktopFrame(k);
      const auto& pixels = frame.pixels();
      out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    }
  }

  double bestOurs = 1e9, bestTheirs = 1e9;
  for (int run = 0; run < runs; ++run) {
    bestOurs = std::min(bestOurs, writeOurs(raw, ours, scratch));
    bestTheirs = std::min(bestTheirs, writeWithFfmpeg(raw, theirs, log));
  }
  bool same = decodedDigest(ours, log) == decodedDigest(theirs, log);

  std::printf("%d frames of %dx%d, qtrle, keyframe every %d frames, best of %d runs\n", kFrames, kWidth, kHeight,
              kKeyframeInterval, runs);
  std::printf("  %-28s %8.1f frames/s  %7.2f ms/frame  %6.1f MB\n", "EditableMovie (this program)", kFrames / bestOurs,
              1000 * bestOurs / kFrames, fs::file_size(ours) / 1e6);
  std::printf("  %-28s %8.1f frames/s  %7.2f ms/frame  %6.1f MB\n", "ffmpeg command line", kFrames / bestTheirs,
              1000 * bestTheirs / kFrames, fs::file_size(theirs) / 1e6);
  std::printf("  ratio %.2f (target: at least 1.00); decoded frames %s\n", bestTheirs / bestOurs,
              same ? "identical" : "DIFFER");
  fs::remove_all(folder);
  return same ? 0 : 1;
}
