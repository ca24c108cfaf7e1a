/*
 * Runs the scripted test server on a thread of its own. The constructor binds a loopback socket to
 * a port the kernel picks, then starts serve(), which accepts connections one at a time and hands
 * each to answer(). answer() reads the request head, records it under the mutex for requests(),
 * sends the scripted reply and then follows script_.then. Every wait polls the wake pipe as well
 * as its socket, so the single byte stop() writes ends all of them at once; stop() then joins the
 * thread before it closes the listener.
 */
#include "tests/support/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

HttpScript HttpScript::respond(const std::string& status, const std::string& body) {
  HttpScript script;
  // HTTP/1.0 with no Content-Length: the client takes the body to end where the connection closes.
  script.reply = "HTTP/1.0 " + status + "\r\nContent-Type: text/plain\r\n\r\n" + body;
  return script;
}

HttpServer::HttpServer(HttpScript script, int maxConnections)
    : script_(std::move(script)), maxConnections_(maxConnections) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed port asks the kernel for a free one, which getsockname then reads back into
  // `address`. Any failure in this chain throws before the thread exists.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, because serve() reads listener_, wake_ and port_.
  thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
  // stop() joins the thread first, so no poll can still be waiting on the pipe when it is closed.
  stop();
  for (int fd : {wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string HttpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> HttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpServer::stop() {
  // The exchange lets only the first stop() write. Nothing reads the byte back, so the pipe stays
  // readable and every later poll on it returns at once.
  if (!stopping_.exchange(true)) {
    char byte = 1;
    [[maybe_unused]] auto written = ::write(wake_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) {
    ::close(listener_);
    listener_ = -1;
  }
}

bool HttpServer::waitFor(int fd, short events, std::chrono::milliseconds limit) const {
  pollfd entries[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
  // A deadline already passed gives a negative count, clamped to 0, so poll only checks and
  // returns.
  int ready = ::poll(entries, 2, static_cast<int>(std::max<long long>(0, limit.count())));
  // Stop wins: with the pipe readable the answer is false even when `fd` is ready. Any revents on
  // `fd`, an error or hangup included, counts as ready.
  return ready > 0 && !(entries[1].revents & POLLIN) && entries[0].revents != 0;
}

bool HttpServer::stopWithin(std::chrono::milliseconds limit) const {
  pollfd entry{wake_[0], POLLIN, 0};
  return ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, limit.count()))) > 0;
}

void HttpServer::serve() {
  // A failed accept also uses up one of the maxConnections_ turns.
  for (int served = 0; served < maxConnections_ && !stopping_; ++served) {
    if (!waitFor(listener_, POLLIN, kConnectionLimit)) return;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void HttpServer::answer(int client) {
  // One deadline covers the whole connection, reading and sending alike.
  auto giveUp = Clock::now() + kConnectionLimit;
  auto left = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()); };
  // The request's head: up to the blank line, at most 64 KiB.
  std::string head;
  char buffer[4096];
  // Bytes past the blank line stay in `head` but are cut from the recorded request. A 64 KiB head
  // with no blank line is recorded whole, since find gives npos.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < (64u << 10)) {
    if (!waitFor(client, POLLIN, left())) return;
    ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
  }
  std::size_t sent = 0;
  auto send = [&](const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
      // Reaching the byte cap, running out of time or stopping ends sending without counting the
      // client as gone. The cap counts the reply and every chunk together.
      if (sent >= kMaxSendBytes || !waitFor(client, POLLOUT, left())) return false;
      ssize_t n = ::send(client, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) {
        // MSG_NOSIGNAL turns a closed peer into a failed send rather than SIGPIPE.
        ++clientsGone_;
        return false;
      }
      done += static_cast<size_t>(n);
      sent += static_cast<size_t>(n);
    }
    return true;
  };
  if (!send(script_.reply)) return;
  switch (script_.then) {
    case HttpScript::Then::Close:
      return;
    case HttpScript::Then::HoldOpen:
      // Until stop (or the connection limit); the client closing early changes nothing.
      stopWithin(left());
      return;
    case HttpScript::Then::Trickle:
      for (int i = 0; i < script_.count; ++i) {
        // No wait before the first chunk; between chunks, a stop ends the trickle.
        if (i > 0 && stopWithin(script_.interval)) return;
        if (!send(script_.chunk)) return;
      }
      return;
    case HttpScript::Then::Endless:
      // Also ends at the byte cap or the connection's time limit, not only when the client leaves.
      while (!stopping_ && send(script_.chunk)) {
      }
      return;
  }
}

}  // namespace testsupport
