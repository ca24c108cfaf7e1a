#pragma once
// A small HTTP server on 127.0.0.1 for tests, serving one scripted reply per connection on a
// thread of its own. It is bounded: it serves at most `maxConnections` connections, sends at most
// kMaxSendBytes on one connection and gives up a connection after kConnectionLimit; stopping it
// (or destroying it) ends every connection at once.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpScript {
  // What the server does after `reply` has been sent.
  enum class Then {
    Close,     // closes the connection
    HoldOpen,  // says nothing more and keeps the connection open until the server stops
    Trickle,   // sends `chunk` `count` times, `interval` apart, then closes
    Endless,   // sends `chunk` again and again until the client goes away
  };
  std::string reply;  // sent as soon as the request's head has arrived
  Then then = Then::Close;
  std::string chunk;
  int count = 0;
  std::chrono::milliseconds interval{0};

  // A complete reply with this status line ("200 OK") and body.
  static HttpScript respond(const std::string& status, const std::string& body);
};

class HttpServer {
 public:
  static constexpr std::size_t kMaxSendBytes = 64u << 20;
  static constexpr std::chrono::seconds kConnectionLimit{30};

  explicit HttpServer(HttpScript script, int maxConnections = 4);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:<port>", an address's host part.
  std::string host() const;

  // The heads of the requests received so far (request line and headers, CRLF separated).
  std::vector<std::string> requests() const;
  // Connections whose client went away while the server was still sending (Endless ends so).
  int clientsGone() const { return clientsGone_; }

  // Ends every connection and the server thread; the port is closed afterwards.
  void stop();

 private:
  void serve();
  void answer(int client);
  // Waits up to `limit` for `events` on `fd`, or until stop; false on stop or when the time passed.
  bool waitFor(int fd, short events, std::chrono::milliseconds limit) const;
  // Waits up to `limit` for stop; true when the server is stopping.
  bool stopWithin(std::chrono::milliseconds limit) const;

  HttpScript script_;
  int maxConnections_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // a pipe that stop writes to, to end every wait at once
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> clientsGone_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace testsupport
