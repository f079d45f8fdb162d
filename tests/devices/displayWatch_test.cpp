// The display watch tells a lost window from Mesa's own failed question
// about the drawable it renders into.
#include "platform/devices/displayWatch.h"

// gtest before Xlib, whose macros (None, Bool) break gtest's names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace {

void noCleanUp() {}

XErrorEvent errorOf(Display* display, int request, int minor)
{
    XErrorEvent e{};
    e.type = 0;
    e.display = display;
    e.error_code = BadDrawable;
    e.request_code = static_cast<unsigned char>(request);
    e.minor_code = static_cast<unsigned char>(minor);
    return e;
}

} // namespace

TEST(DisplayWatch, OnlyGlxsDrawableQueryIsPassedOver)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int glx = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "GLX", &glx, &event, &error)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no GLX on this display";
    }
    plat::watchDisplay(noCleanUp);
    plat::watchGlx(display);
    // The handler the watch installed, put back at once.
    XErrorHandler handler = XSetErrorHandler(nullptr);
    XSetErrorHandler(handler);
    ASSERT_NE(handler, nullptr);

    // GetDrawableAttributes (29) of GLX: Mesa copes with the failed answer.
    XErrorEvent query = errorOf(display, glx, 29);
    handler(display, &query);
    EXPECT_FALSE(plat::displayFailed());
    // Any other request of GLX, and a core request on a destroyed window,
    // are the window lost.
    XErrorEvent swap = errorOf(display, glx, 11);
    handler(display, &swap);
    EXPECT_TRUE(plat::displayFailed());
    XCloseDisplay(display);
}

TEST(DisplayWatch, ACoreRequestsErrorCountsWhateverItsMinorCode)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    plat::watchDisplay(noCleanUp);
    plat::watchGlx(display);
    XErrorHandler handler = XSetErrorHandler(nullptr);
    XSetErrorHandler(handler);
    // PutImage (72), how the software renderer shows a frame.
    XErrorEvent put = errorOf(display, 72, 29);
    handler(display, &put);
    EXPECT_TRUE(plat::displayFailed());
    XCloseDisplay(display);
}
