// Keys as a keyboard sends them (through XTEST, so the X server holds and
// repeats them), by the server's key numbers, with exact timing; and the
// keyboard's layout group.
//   xkeys group N                       lock group N (0 the first)
//   xkeys down KEY | up KEY             press or let go
//   xkeys taps KEY COUNT DOWN_MS UP_MS  COUNT presses, each held DOWN_MS,
//                                       UP_MS between them
//   xkeys send-up WINDOW KEY            a release sent to the window by a
//                                       program (XSendEvent), not by the
//                                       keyboard: the server's key is
//                                       left as it is
//   xkeys repeat KEY 0|1                whether the server repeats KEY
//                                       while it is held
// Exit status 1 without a display or XTEST.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void sleepMs(int ms) { usleep(useconds_t(ms) * 1000); }

void send(Display* d, int key, bool down)
{
    XTestFakeKeyEvent(d, unsigned(key), down ? True : False, CurrentTime);
    XFlush(d);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: xkeys group N | down KEY | up KEY | taps KEY COUNT DOWN_MS UP_MS | send-up WINDOW KEY | repeat KEY 0|1\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xkeys: no display with XTEST\n");
        return 1;
    }
    const char* what = argv[1];
    const int n = std::atoi(argv[2]);
    if (std::strcmp(what, "group") == 0) {
        XkbLockGroup(d, XkbUseCoreKbd, unsigned(n));
    } else if (std::strcmp(what, "down") == 0 || std::strcmp(what, "up") == 0) {
        send(d, n, what[0] == 'd');
    } else if (std::strcmp(what, "taps") == 0 && argc == 6) {
        const int count = std::atoi(argv[3]), downMs = std::atoi(argv[4]), upMs = std::atoi(argv[5]);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                sleepMs(upMs);
            send(d, n, true);
            sleepMs(downMs);
            send(d, n, false);
        }
    } else if (std::strcmp(what, "send-up") == 0 && argc == 4) {
        const Window w = Window(std::strtoul(argv[2], nullptr, 0));
        XEvent e{};
        e.xkey.type = KeyRelease;
        e.xkey.display = d;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(d);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = unsigned(std::atoi(argv[3]));
        XSendEvent(d, w, True, KeyReleaseMask, &e);
    } else if (std::strcmp(what, "repeat") == 0 && argc == 4) {
        XKeyboardControl control{};
        control.key = n;
        control.auto_repeat_mode = std::atoi(argv[3]) ? AutoRepeatModeOn : AutoRepeatModeOff;
        XChangeKeyboardControl(d, KBKey | KBAutoRepeatMode, &control);
    } else {
        std::fprintf(stderr, "xkeys: unknown command %s\n", what);
        return 2;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
