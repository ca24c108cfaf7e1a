// The HTTP client against a real server on 127.0.0.1: what Get answers for each kind of reply,
// what it sends, and that a hostile reply can neither hold it nor fill the memory.
#include "framework/Dispatch.h"
#include "framework/HTTPSocket.h"
#include "framework/Timer.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace std::chrono_literals;
using testsupport::HttpScript;
using testsupport::HttpServer;
using Then = HttpScript::Then;

// The head that the hand-made replies below start with: HTTP/1.0 and no Content-Length, so nothing
// in the head tells where the body ends.
constexpr const char* kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// Builds an HttpScript field by field: `reply` is sent first, and `then` picks what the server
// does next. For the trickle case, script(kHead, Then::Trickle, "ab", 5, 300ms) expects the head
// and then "ab" five times, 300 ms apart.
HttpScript script(std::string reply, Then then = Then::Close, std::string chunk = {}, int count = 0,
                  std::chrono::milliseconds interval = 0ms) {
  return HttpScript{std::move(reply), then, std::move(chunk), count, interval};
}

// Each case gets its own server and a fresh socket, so nothing carries between cases. `error` is
// the ErrorCode expected after Get, and it is 0 for a 404 or a 301 as well: the status does not
// count as a failure.
TEST(HTTPSocket, AnswersTheBodyOfEachKindOfReply) {
  struct Case {
    std::string name;
    HttpScript script;
    std::string body;
    int error;
  };
  // One 16 KiB chunk for the endless cases. Several of them pass kMaxBodyBytes, so the body is
  // expected to stop at exactly that many 'x' and the error to be EMSGSIZE.
  const std::string filler(16 * 1024, 'x');
  const std::vector<Case> cases = {
      {"complete reply", HttpScript::respond("200 OK", "Screen Reel 1.0\n"), "Screen Reel 1.0\n", 0},
      {"error status", HttpScript::respond("404 Not Found", "no such page"), "no such page", 0},
      {"redirect is not followed",
       script("HTTP/1.0 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/elsewhere\r\n\r\nmoved"), "moved", 0},
      {"head with bare line feeds", script("HTTP/1.0 200 OK\nContent-Type: text/plain\n\nbody"), "body", 0},
      {"content length ends the reply", script("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", Then::HoldOpen),
       "hello", 0},
      {"silent after the connection", script("", Then::HoldOpen), "", ETIMEDOUT},
      {"part of the body, then silence", script(std::string(kHead) + "Scre", Then::HoldOpen), "Scre", ETIMEDOUT},
      {"a slow trickle keeps the wait open", script(kHead, Then::Trickle, "ab", 5, 300ms), "ababababab", 0},
      {"endless body is cut at 64 KiB", script(kHead, Then::Endless, filler),
       std::string(fw::HTTPSocket::kMaxBodyBytes, 'x'), EMSGSIZE},
      {"endless head gives nothing", script("HTTP/1.0 200 OK\r\n", Then::Endless, "X-Filler: " + filler + "\r\n"), "",
       EMSGSIZE},
  };
  for (const auto& c : cases) {
    HttpServer server(c.script);
    fw::HTTPSocket socket;
    // A one-second limit: the trickle's 300 ms gaps stay inside it, its whole 1.2 s do not.
    std::string body = socket.Get(server.host() + "/version.txt", 1);
    EXPECT_EQ(body, c.body) << c.name;
    EXPECT_EQ(socket.ErrorCode(), c.error) << c.name;
    // Exactly one request per case, so a timeout, a size cut or a redirect never makes the client
    // ask a second time.
    EXPECT_EQ(server.requests().size(), 1u) << c.name;
    // Only the endless scripts would go on sending forever, so only for them is the client's
    // leaving checked.
    if (c.script.then == Then::Endless) {
      // The client stopped reading and went away; the server did not run into its own bound.
      EXPECT_TRUE(testsupport::waitUntil([&] { return server.clientsGone() == 1; })) << c.name;
    }
  }
}

// The server is built and destroyed in the inner block, which leaves its port with no listener.
// Get then meets a refused connection and must report ECONNREFUSED with an empty text.
TEST(HTTPSocket, NoConnectionAnswersAnEmptyText) {
  std::string closedHost;
  {
    HttpServer server(HttpScript::respond("200 OK", "never sent"));
    closedHost = server.host();
  }
  fw::HTTPSocket socket;
  EXPECT_EQ(socket.Get(closedHost + "/version.txt", 1), "");
  EXPECT_EQ(socket.ErrorCode(), ECONNREFUSED);
}

// "localhost" must be resolved before connecting, and the request still reaches the test server
// once.
TEST(HTTPSocket, AHostNameIsLookedUpAndOneThatNamesNoHostGivesAnEmptyText) {
  HttpServer server(HttpScript::respond("200 OK", "ok"));
  fw::HTTPSocket socket;
  EXPECT_EQ(socket.Get("localhost:" + std::to_string(server.port()) + "/version.txt", 1), "ok");
  EXPECT_EQ(socket.ErrorCode(), 0);
  ASSERT_EQ(server.requests().size(), 1u);
  // The reserved top-level name: no resolver finds it, and a slow one is given up at the limit.
  EXPECT_EQ(socket.Get("nosuchhost.invalid/version.txt", 1), "");
  EXPECT_TRUE(socket.ErrorCode() == EHOSTUNREACH || socket.ErrorCode() == ETIMEDOUT) << socket.ErrorCode();
}

// Each address breaks host:port/path in one way: empty, no host, an empty host before the port, a
// port above 65535, a port with a letter, a space in the path, or a scheme other than http. Every
// one must fail with EINVAL, and the empty request list at the end shows that none of them reached
// the server.
TEST(HTTPSocket, AddressesThatAreNotHostPortPathAreRefusedWithoutARequest) {
  HttpServer server(HttpScript::respond("200 OK", "body"));
  std::string port = std::to_string(server.port());
  for (const std::string& address : std::vector<std::string>{
           "", "/version.txt", ":" + port + "/version.txt", "127.0.0.1:99999/version.txt", "127.0.0.1:8x/version.txt",
           "127.0.0.1:" + port + "/two words", "ftp://127.0.0.1:" + port + "/version.txt"}) {
    fw::HTTPSocket socket;
    EXPECT_EQ(socket.Get(address, 1), "") << address;
    EXPECT_EQ(socket.ErrorCode(), EINVAL) << address;
  }
  EXPECT_TRUE(server.requests().empty());
}

// User-Agent is set twice and only the later value is expected, on one line after the Host line.
TEST(HTTPSocket, SendsAnHttp10GetWithHostAndTheRequestHeaders) {
  struct Case {
    std::string address;  // after "127.0.0.1:<port>", or with "http://" before it
    bool scheme;
    std::string requestLine;
  };
  for (const Case& c : {Case{"/screenreel/version.txt", false, "GET /screenreel/version.txt HTTP/1.0"},
                        Case{"", false, "GET / HTTP/1.0"}, Case{"/a?b=c", true, "GET /a?b=c HTTP/1.0"}}) {
    HttpServer server(HttpScript::respond("200 OK", "ok"));
    fw::HTTPSocket socket;
    socket.SetRequestHeader("User-Agent", "Sample");
    socket.SetRequestHeader("User-Agent", "Screen Reel");
    EXPECT_EQ(socket.Get((c.scheme ? "http://" : "") + server.host() + c.address, 1), "ok") << c.address;
    ASSERT_EQ(server.requests().size(), 1u) << c.address;
    EXPECT_EQ(server.requests()[0], c.requestLine + "\r\nHost: " + server.host() + "\r\nUser-Agent: Screen Reel")
        << c.address;
  }
}

// Three "ab" chunks 100 ms apart keep Get waiting about 300 ms while a 5 ms repeating timer runs.
// With yield set the timer must tick during the wait; without it, it must not tick at all before
// Get returns.
TEST(HTTPSocket, YieldLetsTheEventLoopRunWhileWaitingOnTheMainThread) {
  for (bool yield : {true, false}) {
    HttpServer server(script(kHead, Then::Trickle, "ab", 3, 100ms));
    int ticks = 0;
    fw::Timer timer;
    timer.Action = [&](fw::Timer&) { ++ticks; };
    timer.setPeriod(5);
    timer.setMode(fw::Timer::ModeMultiple);
    fw::HTTPSocket socket;
    socket.setYield(yield);
    EXPECT_EQ(socket.Get(server.host() + "/version.txt", 1), "ababab");
    // The timer is switched off before the round ends, so it stops counting into `ticks`.
    timer.setMode(fw::Timer::ModeOff);
    if (yield) {
      EXPECT_GT(ticks, 0);
    } else {
      EXPECT_EQ(ticks, 0);
    }
  }
}

}  // namespace
