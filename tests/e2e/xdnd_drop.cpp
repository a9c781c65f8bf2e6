// xdnd_drop.cpp -- drops a file onto a window as a file manager would (the XDND protocol), for
// the window tests under Xvfb.
//   xdnd_drop WINDOW_ID FILE
// Exits 0 when the window took the drop and said it was finished, 1 otherwise (within 10 s).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Main opens the display and sets the target and then the source before the first sendToTarget,
// which reads all three; nextEvent needs only the display.
Display* display = nullptr;
Window source = 0;
Window target = 0;

// False makes the server create a name that no client has used yet, so a missing atom does not
// come back as None.
Atom atom(const char* name) {
  return XInternAtom(display, name, False);
}

// The first data word is the source window, which is how an XDND target knows whom to answer. With
// an empty event mask the server delivers to the client that created the target, whatever events
// it selected.
void sendToTarget(Atom type, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = display;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(source);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &e);
  // The refusal path returns from main without closing the display, so an XdndLeave still in
  // Xlib's buffer would be lost without this flush.
  XFlush(display);
}

// The next event of the source window, or false after the deadline.
bool nextEvent(XEvent& e, std::chrono::steady_clock::time_point deadline) {
  // XNextEvent alone would block with no time limit, so it is called only when XPending reports an
  // event; otherwise the loop sleeps 5 ms and looks at the clock again.
  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) > 0) {
      XNextEvent(display, &e);
      return true;
    }
    struct timespec pause {
      0, 5000000
    };
    nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xdnd_drop WINDOW_ID FILE\n");
    return 2;
  }
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xdnd_drop: no display\n");
    return 1;
  }
  target = std::strtoul(argv[1], nullptr, 0);
  const std::string uri = std::string("file://") + argv[2] + "\r\n";
  const Atom aware = atom("XdndAware");
  const Atom enter = atom("XdndEnter");
  const Atom position = atom("XdndPosition");
  const Atom status = atom("XdndStatus");
  const Atom drop = atom("XdndDrop");
  const Atom finished = atom("XdndFinished");
  const Atom leave = atom("XdndLeave");
  const Atom selection = atom("XdndSelection");
  const Atom copy = atom("XdndActionCopy");
  const Atom uriList = atom("text/uri-list");

  // The target names the protocol version it speaks on its XdndAware property.
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A window without the property still gives Success, but with a count of 0, so the count is
  // checked as well.
  if (XGetWindowProperty(display, target, aware, 0, 1, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success ||
      count != 1 || !data) {
    std::fprintf(stderr, "xdnd_drop: the window takes no drops\n");
    return 1;
  }
  // Xlib returns format 32 items as longs, which is the size of Atom. The lower version wins: a
  // target naming 3 gets 3, one naming 6 gets 5.
  const long version = std::min<long>(5, static_cast<long>(*reinterpret_cast<Atom*>(data)));
  XFree(data);

  // Never mapped: it only owns the selection and receives the target's answers.
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  // Ownership comes before XdndEnter, because the target may ask for the data once it knows of the
  // drag.
  XSetSelectionOwner(display, selection, source, CurrentTime);

  int x = 0;
  int y = 0;
  Window child = 0;
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, target, &attributes);
  // XdndPosition carries root window coordinates, so the target's centre is translated to the
  // screen.
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);

  // The version sits in the top byte, 5 giving 0x05000000. Bit 0 stays clear: the types are all in
  // this message, one used and two None.
  sendToTarget(enter, version << 24, static_cast<long>(uriList), None, None);
  // x goes in the high 16 bits and y in the low ones: (500, 300) is sent as 32768300.
  sendToTarget(position, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copy));

  // One limit for the whole exchange; arriving events do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool dropped = false;
  XEvent e{};
  while (nextEvent(e, deadline)) {
    if (e.type == ClientMessage && e.xclient.message_type == status) {
      // Bit 0 of the second word says whether the target would accept a drop here.
      if (!(e.xclient.data.l[1] & 1)) {
        sendToTarget(leave, 0, 0, 0, 0);
        std::fprintf(stderr, "xdnd_drop: the window refused the file\n");
        return 1;
      }
      // A target may send several statuses, but the drop must go out once.
      if (!dropped) {
        sendToTarget(drop, 0, CurrentTime, 0, 0);
        dropped = true;
      }
    } else if (e.type == SelectionRequest) {
      // The target asks for the file's name.
      const XSelectionRequestEvent& request = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = display;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      // None tells the requestor that the conversion failed; it stands for every type but
      // text/uri-list.
      reply.xselection.property = None;
      if (request.target == uriList) {
        // The data is stored before the notify is sent, since the requestor reads the property on
        // receiving it.
        XChangeProperty(display, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uri.data()),
                        static_cast<int>(uri.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
    } else if (e.type == ClientMessage && e.xclient.message_type == finished) {
      XCloseDisplay(display);
      return 0;
    }
  }
  std::fprintf(stderr, "xdnd_drop: no answer from the window\n");
  return 1;
}
