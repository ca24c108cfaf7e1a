/*
 * Shares a memory segment with the X server, sized for an image of the given size in the default
 * visual and depth, into which each grab has the server copy the root window's top-left area. The
 * destructor detaches on both sides before closing the connection.
 */
#include "bench/ServerGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <stdexcept>

namespace bench {

struct ServerGrab::Segment {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
};

ServerGrab::ServerGrab(int width, int height) : display_(XOpenDisplay(nullptr)), segment_(new Segment) {
  if (!display_ || !XShmQueryExtension(display_)) {
    // Closed here because a throwing constructor runs no destructor.
    if (display_) XCloseDisplay(display_);
    throw std::runtime_error("no shared memory with the X server");
  }
  const int screen = DefaultScreen(display_);
  auto& segment = *segment_;
  segment.image =
      XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                      ZPixmap, nullptr, &segment.info, static_cast<unsigned>(width), static_cast<unsigned>(height));
  segment.info.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(segment.image->bytes_per_line) * height, IPC_CREAT | 0600);
  segment.info.shmaddr = segment.image->data = static_cast<char*>(shmat(segment.info.shmid, nullptr, 0));
  segment.info.readOnly = False;
  XShmAttach(display_, &segment.info);
  // Waits for the server's attach before the segment is marked for removal below.
  XSync(display_, False);
  // Gone with the last detach, whatever happens to the benchmark.
  shmctl(segment.info.shmid, IPC_RMID, nullptr);
}

ServerGrab::~ServerGrab() {
  auto& segment = *segment_;
  XShmDetach(display_, &segment.info);
  XSync(display_, False);
  shmdt(segment.info.shmaddr);
  // Nulled so that XDestroyImage does not free the shared memory, which was already detached
  // above.
  segment.image->data = nullptr;
  XDestroyImage(segment.image);
  XCloseDisplay(display_);
}

bool ServerGrab::grab() {
  return XShmGetImage(display_, DefaultRootWindow(display_), segment_->image, 0, 0, AllPlanes);
}

}  // namespace bench
