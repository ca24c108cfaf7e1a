/*
 * Turns a negative FFmpeg result into an AvError whose message joins the operation's name with
 * FFmpeg's text for the code.
 */
#include "framework/av/AvError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace fw::detail {
namespace {

std::string describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  // A code that av_strerror cannot describe still yields a message carrying its number.
  if (av_strerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
  return text;
}

}  // namespace

AvError::AvError(const std::string& operation, int code) : IOException(operation + ": " + describe(code), code) {}

int avCheck(int result, const char* operation) {
  if (result < 0) throw AvError(operation, result);
  return result;
}

}  // namespace fw::detail
