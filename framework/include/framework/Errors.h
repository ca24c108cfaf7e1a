#pragma once
// Run-time errors raised by the framework and by program code. Every event that the framework
// dispatches into program code is guarded: an error escaping it reaches the application's
// Event_UnhandledException and the program goes on.

#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

class RuntimeException : public std::exception {
 public:
  explicit RuntimeException(std::string message = {}, int errorNumber = 0);

  // The full name of the error's class, as the unhandled-error report shows it.
  virtual std::string typeName() const { return "RuntimeException"; }

  int ErrorNumber() const { return errorNumber_; }
  const std::string& Message() const { return message_; }
  // The call stack at the point of the error, innermost frame first.
  const std::vector<std::string>& Stack() const { return stack_; }

  // For errors built by hand (tests, wrapped foreign errors).
  void setStack(std::vector<std::string> stack) { stack_ = std::move(stack); }

  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  int errorNumber_;
  std::vector<std::string> stack_;
};

// A missing object was used.
class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string typeName() const override { return "NilObjectException"; }
};

// An index outside an array's bounds.
class OutOfBoundsException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string typeName() const override { return "OutOfBoundsException"; }
};

// A file, device or library call failed.
class IOException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  std::string typeName() const override { return "IOException"; }
};

// An error of foreign origin (a standard library exception) seen at the framework boundary.
class ForeignException : public RuntimeException {
 public:
  ForeignException(std::string typeName, std::string message);
  std::string typeName() const override { return typeName_; }

 private:
  std::string typeName_;
};

// Throws NilObjectException when the pointer is empty; returns it otherwise.
template <typename P>
P& requireObject(P& p, const char* what = "") {
  if (!p) throw NilObjectException(what);
  return p;
}

}  // namespace fw
