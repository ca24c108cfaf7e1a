#pragma once
// A small HTTP/1.0 client for fetching short texts.
//
// Threads: a socket belongs to the thread that made it and Get blocks that thread. On a worker
// thread nothing else runs meanwhile; on the main thread, with Yield set, the event loop keeps
// running while Get waits. On a Thread that the framework asks to stop (at quit), Get ends at once.
//
// The reply is outside input and is bounded: at most kMaxBodyBytes of body and kMaxHeadBytes of
// status line and headers are kept, and reading stops there. Redirects are not followed; the
// reply is handed back as text and nothing else is done with it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class HTTPSocket {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr std::size_t kMaxHeadBytes = 64 * 1024;

  HTTPSocket() = default;
  HTTPSocket(const HTTPSocket&) = delete;
  HTTPSocket& operator=(const HTTPSocket&) = delete;

  // The next requests carry a header line "name: value" (a later call for the same name replaces
  // the value).
  void SetRequestHeader(const std::string& name, const std::string& value);

  // When true, waiting inside Get lets the main event loop run on every turn (main thread only).
  bool Yield() const { return yield_; }
  void setYield(bool yield) { yield_ = yield; }

  // Sends "GET" for `address`, "host[:port]/path" with or without "http://" (port 80 when none is
  // named), and waits until the reply is complete, the connection fails or `timeoutSeconds` pass
  // without progress: the limit counts from the start and starts again when the connection is made
  // and each time more of the reply arrives (below 1 it counts as 1).
  // Answers the reply's body whatever its status; an empty text when no connection could be
  // made; what had arrived of the body when the limit ran out. Never throws for a failed request.
  std::string Get(const std::string& address, int timeoutSeconds);

  // 0 after a complete reply; otherwise the errno of the last request's failure (ETIMEDOUT when the
  // limit ran out, EHOSTUNREACH when the host name was not found, EINVAL for an address that is
  // not "host[:port]/path", EMSGSIZE when the body or the headers reached their limit, ECANCELED
  // when the thread was asked to stop).
  int ErrorCode() const { return errorCode_; }

 private:
  std::vector<std::pair<std::string, std::string>> headers_;
  bool yield_ = false;
  int errorCode_ = 0;
};

}  // namespace fw
