/*
 * The RuntimeException constructor records the call stack where it runs, captured with backtrace
 * and made readable by the C++ runtime's demangler; ForeignException adds a type name.
 */
#include "framework/Errors.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace fw {
namespace {

// "binary(symbol+0x12) [0x...]" -> the demangled symbol, or the raw line when it has none.
std::string describeFrame(const char* raw) {
  std::string line(raw);
  auto open = line.find('(');
  auto plus = line.find('+', open == std::string::npos ? 0 : open);
  // With no parenthesis, no '+' after it, or an empty name between them, the raw line is kept;
  // "app(_Z3foov+0x12) [0x4005]" gives "_Z3foov", demangled to "foo()".
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                        &std::free);
  // A name the demangler rejects (status not 0) comes back mangled, without binary or address.
  return status == 0 && demangled ? std::string(demangled.get()) : mangled;
}

std::vector<std::string> captureStack() {
  void* frames[32];
  // At most 32 frames; deeper stacks lose their outermost callers.
  int count = backtrace(frames, 32);
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
  std::vector<std::string> stack;
  // When no symbols can be made, the exception carries an empty stack.
  if (!symbols) return stack;
  // Skip this function and the constructor that called it.
  for (int i = 2; i < count; ++i) stack.push_back(describeFrame(symbols.get()[i]));
  return stack;
}

}  // namespace

RuntimeException::RuntimeException(std::string message, int errorNumber)
    : message_(std::move(message)), errorNumber_(errorNumber), stack_(captureStack()) {}

ForeignException::ForeignException(std::string typeName, std::string message)
    : RuntimeException(std::move(message)), typeName_(std::move(typeName)) {}

}  // namespace fw
