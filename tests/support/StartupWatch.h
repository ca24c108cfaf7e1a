#pragma once
// A program's start-up followed as a desktop launcher follows it (freedesktop.org start-up
// notification): the launcher hands the program an id in DESKTOP_STARTUP_ID, and the program sends
// "remove" for that id to the root window once its start-up has finished. The watch also logs the
// windows created on the root window, so that a test can tell what existed before that message.

#include "tests/support/XServer.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace testsupport {

class StartupWatch {
 public:
  // Listens on the root window of `server` from now on, with an id of its own.
  explicit StartupWatch(const XServer& server);
  ~StartupWatch();
  StartupWatch(const StartupWatch&) = delete;
  StartupWatch& operator=(const StartupWatch&) = delete;

  // The id to hand to the program; environment() is that variable.
  const std::string& id() const { return id_; }
  std::pair<std::string, std::string> environment() const { return {"DESKTOP_STARTUP_ID", id_}; }

  // Waits until the program has said that its start-up has finished.
  bool waitUntilFinished(std::chrono::milliseconds limit = std::chrono::seconds(90));

  // Sets the property `name` on the root window and waits until it shows in the log: whatever the
  // server did before then is logged before it.
  void mark(const std::string& name);

  // What the root window saw, in the server's order: a window created on it, a whole start-up
  // message (any id), or a mark.
  struct Event {
    enum Kind { Created, Message, Mark } kind;
    unsigned long window = 0;
    std::string text;
  };
  const std::vector<Event>& events();
  // Where in events() the "remove" for this watch's id stands; -1 when it has not come.
  int finishedAt();
  // Where in events() the mark `name` stands; -1 when it has not shown.
  int markedAt(const std::string& name);
  // How many "remove" messages for this watch's id have come.
  int finishedCount();

 private:
  void read();
  int indexOf(Event::Kind kind, const std::string& text);

  Display* display_ = nullptr;
  std::string id_;
  // Start-up messages still arriving in chunks, by the window that sends them.
  std::map<unsigned long, std::string> partial_;
  std::vector<Event> events_;
};

}  // namespace testsupport
