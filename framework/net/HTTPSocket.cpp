// HTTPSocket on blocking-style POSIX sockets: non-blocking descriptors waited for with poll().
//
// Threads: Get runs entirely on the calling thread (the update check calls it on its own worker
// thread). Only with Yield set and on the main thread does the wait hand turns to the event loop;
// anywhere else the socket touches nothing shared. On a thread of the framework that is asked to
// stop (at quit), the wait ends within kStopSlice. The host name lookup is the C library's
// asynchronous one (getaddrinfo_a), since a lookup cannot otherwise be given a time limit: one that
// outlasts the limit is given up, and its request is kept until the library has finished with it.

#include "framework/HTTPSocket.h"

#include "framework/Dispatch.h"
#include "framework/Thread.h"
#include "framework/posix/FileDescriptor.h"
#include "framework/qt/MainThread.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a yielding wait on the main thread lets the event loop run.
constexpr milliseconds kYieldSlice{10};
// How often a wait looks whether its thread is asked to stop.
constexpr milliseconds kStopSlice{100};

struct Address {
  std::string host;
  std::string port;
  std::string authority;  // "host[:port]" as given, for the Host header
  std::string path;
};

bool isPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7f; });
}

// "host[:port]/path", with or without "http://"; the path is "/" when none is given.
std::optional<Address> parseAddress(std::string_view address) {
  constexpr std::string_view scheme = "http://";
  if (address.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), address.begin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
      })) {
    address.remove_prefix(scheme.size());
  }
  size_t slash = address.find('/');
  Address result;
  result.authority = std::string(address.substr(0, slash));
  result.path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
  result.host = result.authority;
  result.port = "80";
  if (size_t colon = result.authority.rfind(':'); colon != std::string::npos) {
    result.host = result.authority.substr(0, colon);
    result.port = result.authority.substr(colon + 1);
  }
  bool portValid = !result.port.empty() && result.port.size() <= 5 &&
                   std::all_of(result.port.begin(), result.port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                   std::stoi(result.port) >= 1 && std::stoi(result.port) <= 65535;
  if (result.host.empty() || !portValid || !isPrintable(result.authority) || !isPrintable(result.path)) {
    return std::nullopt;
  }
  return result;
}

using Descriptor = detail::FileDescriptor;

// The time limit of one Get: it runs out `limit` after the last restart, or at once when the
// thread is asked to stop.
class Deadline {
 public:
  Deadline(milliseconds limit, bool yield) : limit_(limit), yield_(yield && detail::onMainThread()) { restart(); }
  void restart() { end_ = Clock::now() + limit_; }
  bool stopped() const { return Thread::StopRequested(); }

  // How long the next wait may last: until the limit, in slices; zero once it has run out.
  milliseconds next() const {
    if (stopped()) return milliseconds(0);
    auto left = std::chrono::duration_cast<milliseconds>(end_ - Clock::now());
    if (left.count() <= 0) return milliseconds(0);
    return std::min(left, yield_ ? kYieldSlice : kStopSlice);
  }
  // Between two waits.
  void turn() {
    if (yield_) RuntimeBackgroundTask();
  }

  // Waits until `events` are ready on `fd`: 1 ready, 0 the limit ran out, -1 failed (errno set).
  int poll(int fd, short events) {
    for (milliseconds slice; (slice = next()).count() > 0; turn()) {
      pollfd entry{fd, events, 0};
      int ready = ::poll(&entry, 1, static_cast<int>(slice.count()) + 1);
      if (ready > 0) return 1;
      if (ready < 0 && errno != EINTR) return -1;
    }
    return 0;
  }

 private:
  milliseconds limit_;
  bool yield_;
  Clock::time_point end_;
};

// A host name lookup by the C library, which runs it on a thread of its own.
class Lookup {
 public:
  explicit Lookup(const Address& address) : request_(std::make_unique<Request>(address)) {
    reapAbandoned();
    gaicb* list[] = {&request_->block};
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) request_.reset();
  }
  ~Lookup() {
    if (!request_ || gai_cancel(&request_->block) != EAI_NOTCANCELED) return;
    // Still running: the library writes into the request when it ends.
    std::lock_guard lock(abandonedMutex());
    abandoned().push_back(std::move(request_));
  }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

  // Waits until the lookup has ended: false when the limit ran out first.
  bool wait(Deadline& deadline) {
    if (!request_) return true;
    const gaicb* list[] = {&request_->block};
    for (milliseconds slice; gai_error(&request_->block) == EAI_INPROGRESS; deadline.turn()) {
      if ((slice = deadline.next()).count() <= 0) return false;
      timespec timeout{0, static_cast<long>(std::chrono::nanoseconds(slice).count())};
      gai_suspend(list, 1, &timeout);
    }
    return true;
  }
  // The addresses found, or null.
  const addrinfo* result() const {
    return request_ && gai_error(&request_->block) == 0 ? request_->block.ar_result : nullptr;
  }

 private:
  struct Request {
    explicit Request(const Address& address) : host(address.host), port(address.port) {
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      hints.ai_flags = AI_NUMERICSERV;
      block.ar_name = host.c_str();
      block.ar_service = port.c_str();
      block.ar_request = &hints;
    }
    ~Request() {
      if (block.ar_result) freeaddrinfo(block.ar_result);
    }
    std::string host;
    std::string port;
    addrinfo hints{};
    gaicb block{};
  };

  // Requests given up while the library still worked on them, kept for the whole run.
  static std::mutex& abandonedMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
  }
  static std::vector<std::unique_ptr<Request>>& abandoned() {
    static auto* requests = new std::vector<std::unique_ptr<Request>>;
    return *requests;
  }
  // Frees those the library has finished with.
  static void reapAbandoned() {
    std::lock_guard lock(abandonedMutex());
    auto& requests = abandoned();
    std::erase_if(requests, [](const auto& request) { return gai_error(&request->block) != EAI_INPROGRESS; });
  }

  std::unique_ptr<Request> request_;
};

// Connects to the first address that answers; sets `error` and answers no descriptor otherwise.
Descriptor connectTo(const addrinfo* candidates, Deadline& deadline, int& error) {
  error = EHOSTUNREACH;
  for (const addrinfo* candidate = candidates; candidate; candidate = candidate->ai_next) {
    Descriptor fd(
        ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, candidate->ai_protocol));
    if (!fd) {
      error = errno;
      continue;
    }
    if (::connect(fd.get(), candidate->ai_addr, candidate->ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) {
      error = errno;
      continue;
    }
    int ready = deadline.poll(fd.get(), POLLOUT);
    if (ready == 0) {
      error = ETIMEDOUT;
      return Descriptor();
    }
    int soError = 0;
    socklen_t length = sizeof soError;
    if (ready < 0) {
      soError = errno;
    } else if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &soError, &length) != 0) {
      soError = errno;
    }
    if (soError == 0) return fd;
    error = soError;
  }
  return Descriptor();
}

// Sends all of `data`; answers 0 or the errno of the failure.
int sendAll(int fd, std::string_view data, Deadline& deadline) {
  while (!data.empty()) {
    ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    int ready = deadline.poll(fd, POLLOUT);
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
  }
  return 0;
}

// The value of the Content-Length header, when the head names a valid one.
std::optional<size_t> contentLength(std::string_view head) {
  constexpr std::string_view name = "\ncontent-length:";
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  size_t at = lower.find(name);
  if (at == std::string::npos) return std::nullopt;
  size_t pos = lower.find_first_not_of(" \t", at + name.size());
  if (pos == std::string::npos || !std::isdigit(static_cast<unsigned char>(lower[pos]))) return std::nullopt;
  size_t value = 0;
  for (; pos < lower.size() && std::isdigit(static_cast<unsigned char>(lower[pos])); ++pos) {
    value = std::min<size_t>(value * 10 + static_cast<size_t>(lower[pos] - '0'), HTTPSocket::kMaxBodyBytes + 1);
  }
  return value;
}

// Reads the reply until it is complete, fails or the limit runs out; answers what arrived of the
// body and sets `error` (0 when complete).
std::string receiveBody(int fd, Deadline& deadline, int& error) {
  std::string head;
  std::string body;
  bool inBody = false;
  std::optional<size_t> expected;
  char buffer[16 * 1024];
  error = 0;
  while (true) {
    int ready = deadline.poll(fd, POLLIN);
    if (ready == 0) {
      error = ETIMEDOUT;
      break;
    }
    if (ready < 0) {
      error = errno;
      break;
    }
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      error = errno;
      break;
    }
    deadline.restart();
    std::string_view chunk(buffer, static_cast<size_t>(got));
    if (!inBody) {
      // Look for the blank line only where it can newly appear, so a head sent byte by byte costs no more.
      size_t from = head.size() < 3 ? 0 : head.size() - 3;
      head.append(chunk);
      size_t crlf = head.find("\r\n\r\n", from);
      size_t lf = head.find("\n\n", from);
      size_t end = std::min(crlf, lf);
      size_t skip = end == crlf ? 4 : 2;
      if (end == std::string::npos) {
        if (head.size() > HTTPSocket::kMaxHeadBytes) {
          error = EMSGSIZE;
          break;
        }
        continue;
      }
      chunk = std::string_view(head).substr(end + skip);
      body.assign(chunk);
      head.resize(end);
      inBody = true;
      expected = contentLength(head);
    } else {
      body.append(chunk);
    }
    if (expected && body.size() >= *expected) {
      body.resize(*expected);
      break;
    }
    if (body.size() >= HTTPSocket::kMaxBodyBytes) {
      body.resize(HTTPSocket::kMaxBodyBytes);
      error = EMSGSIZE;
      break;
    }
  }
  return body;
}

}  // namespace

void HTTPSocket::SetRequestHeader(const std::string& name, const std::string& value) {
  for (auto& header : headers_) {
    if (header.first == name) {
      header.second = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

std::string HTTPSocket::Get(const std::string& address, int timeoutSeconds) {
  errorCode_ = 0;
  auto target = parseAddress(address);
  if (!target) {
    errorCode_ = EINVAL;
    return {};
  }
  Deadline deadline(std::chrono::seconds(std::max(1, timeoutSeconds)), yield_);
  // A wait that ended because the thread was asked to stop.
  auto ended = [&](std::string body) {
    if (errorCode_ == ETIMEDOUT && deadline.stopped()) errorCode_ = ECANCELED;
    return body;
  };

  Lookup lookup(*target);
  if (!lookup.wait(deadline)) {
    errorCode_ = ETIMEDOUT;
    return ended({});
  }
  if (!lookup.result()) {
    errorCode_ = EHOSTUNREACH;
    return {};
  }
  Descriptor fd = connectTo(lookup.result(), deadline, errorCode_);
  if (!fd) return ended({});
  deadline.restart();

  std::string request = "GET " + target->path + " HTTP/1.0\r\nHost: " + target->authority + "\r\n";
  for (const auto& [name, value] : headers_) request += name + ": " + value + "\r\n";
  request += "\r\n";
  if ((errorCode_ = sendAll(fd.get(), request, deadline)) != 0) return ended({});
  return ended(receiveBody(fd.get(), deadline, errorCode_));
}

}  // namespace fw
