/*
 * Reads pixels off a live X server by running ffmpeg's x11grab for one frame of raw rgb24 and
 * turning each byte triple into an Rgb. screenPixel is the 1x1 case of screenArea.
 */
#include "tests/support/ScreenPixels.h"

#include <cstdlib>

namespace testsupport {

bool Rgb::near(const Rgb& other, int tolerance) const {
  // The bound is inclusive in each channel: with the default of 3, (10,10,10) and (13,7,10) are
  // near.
  return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
         std::abs(blue - other.blue) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  // Prints "red,green,blue", for example "255,0,0".
  return out << colour.red << "," << colour.green << "," << colour.blue;
}

std::vector<Rgb> screenArea(const XServer& server, int x, int y, int width, int height) {
  // The area's corner is given as display+x,y and its size as -video_size, and a single frame is
  // taken.
  auto result = server.x({"ffmpeg",
                          "-v",
                          "error",
                          "-f",
                          "x11grab",
                          "-draw_mouse",
                          "0",
                          "-framerate",
                          "1000",
                          "-video_size",
                          std::to_string(width) + "x" + std::to_string(height),
                          "-i",
                          server.display() + "+" + std::to_string(x) + "," + std::to_string(y),
                          "-frames:v",
                          "1",
                          "-f",
                          "rawvideo",
                          "-pix_fmt",
                          "rgb24",
                          "-"});
  std::vector<Rgb> pixels;
  // Any size other than exactly width*height*3 bytes answers an empty vector; a 2 by 3 area must
  // give 18 bytes.
  if (result.status != 0 || result.output.size() != static_cast<size_t>(width) * height * 3) return pixels;
  const auto* bytes = reinterpret_cast<const unsigned char*>(result.output.data());
  for (size_t i = 0; i + 2 < result.output.size(); i += 3) pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return pixels;
}

Rgb screenPixel(const XServer& server, int x, int y) {
  auto pixels = screenArea(server, x, y, 1, 1);
  // An unreadable pixel answers Rgb{}, that is 0,0,0, which cannot be told apart from a real black
  // pixel.
  return pixels.empty() ? Rgb{} : pixels.front();
}

}  // namespace testsupport
