// The box is drawn with Xlib and the "fixed" font, which every X server
// has. SDL 2.26's own message box is no substitute here: it first runs
// zenity, and its X11 box asks for a medium-width 12-point core font that a
// bare X server (Xvfb with only its built-in fonts) lacks, so it shows
// nothing at all.
#include "platform/devices/errorBox.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace plat {
namespace {

// Splits on newlines, drops a trailing carriage return, and wraps any line longer than width at
// its last space at or before width. Example with width 90: a 100-character line with a space at
// 85 gives 85 characters, then the remaining 14.
std::vector<std::string> splitLines(const std::string& text, std::size_t width)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Long engine descriptions are wrapped rather than cut off.
        while (line.size() > width) {
            std::size_t cut = line.rfind(' ', width);
            // With no usable space the line is cut hard at width, mid-word.
            if (cut == std::string::npos || cut == 0)
                cut = width;
            lines.push_back(line.substr(0, cut));
            // A break at a space drops that space; a hard cut at width skips no character.
            line.erase(0, cut == width ? cut : cut + 1);
        }
        lines.push_back(line);
    }
    // Empty text still gives one empty row, so the box keeps a text line above the button.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

void runBox(Display* display, const std::string& caption, const std::string& text)
{
    const int screen = DefaultScreen(display);
    // If the font cannot be loaded, the fallback sizes below are used only for layout, and drawing
    // keeps the context's default font.
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    const int charWidth = font ? font->max_bounds.width : 6;
    const int lineHeight = font ? font->ascent + font->descent + 2 : 15;
    const int ascent = font ? font->ascent : 11;

    const std::vector<std::string> lines = splitLines(text, 90);
    std::size_t longest = caption.size();
    for (const auto& l : lines)
        longest = std::max(longest, l.size());

    const int margin = 16;
    const int buttonW = 80, buttonH = 26;
    // For example, a 50-character longest line at 6 pixels gives 50*6+32 = 332; the 240 floor
    // leaves room around the button.
    const int width = std::max(240, static_cast<int>(longest) * charWidth + 2 * margin);
    // Three margins: above the text, between text and button, and below the button.
    const int height = static_cast<int>(lines.size()) * lineHeight + 3 * margin + buttonH;
    const int buttonX = (width - buttonW) / 2, buttonY = height - margin - buttonH;

    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, width, height, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, caption.c_str());
    // Equal minimum and maximum sizes ask the window manager for a box that cannot be resized.
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);
    // With WM_DELETE_WINDOW registered, the window manager's close arrives as a ClientMessage,
    // handled below like OK, rather than cutting the connection.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    XMapRaised(display, window);

    GC gc = XCreateGC(display, window, 0, nullptr);
    if (font)
        XSetFont(display, gc, font->fid);
    XSetForeground(display, gc, BlackPixel(display, screen));

    bool done = false;
    while (!done) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            // Only the last expose of a series repaints, so the whole box is drawn once.
            if (event.xexpose.count == 0) {
                for (std::size_t i = 0; i < lines.size(); ++i)
                    XDrawString(display, window, gc, margin, margin + ascent + static_cast<int>(i) * lineHeight,
                                lines[i].c_str(), static_cast<int>(lines[i].size()));
                XDrawRectangle(display, window, gc, buttonX, buttonY, buttonW, buttonH);
                // Centres the two-character label; the baseline sits half the ascent below the
                // button's middle.
                XDrawString(display, window, gc, buttonX + (buttonW - 2 * charWidth) / 2,
                            buttonY + (buttonH + ascent) / 2 - 1, "OK", 2);
            }
            break;
        case ButtonPress:
            // Clicks outside the button are ignored.
            if (event.xbutton.x >= buttonX && event.xbutton.x < buttonX + buttonW && event.xbutton.y >= buttonY &&
                event.xbutton.y < buttonY + buttonH)
                done = true;
            break;
        case KeyPress: {
            // Index 0 reads the unshifted keysym, so the modifiers held do not matter.
            KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_Escape || sym == XK_space)
                done = true;
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                done = true;
            break;
        default:
            break;
        }
    }
    // The graphics context and font are freed before the window they were made for is destroyed.
    XFreeGC(display, gc);
    if (font)
        XFreeFont(display, font);
    XDestroyWindow(display, window);
    XFlush(display);
}

} // namespace

// Writes the caption and every text line to standard error first, so the message survives without
// a display; if no display opens, no box is shown.
void showErrorBox(const std::string& caption, const std::string& text)
{
    // Every line names the game, also the lines of a many-line description.
    std::fprintf(stderr, "Tessaline: %s\n", caption.c_str());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        std::fprintf(stderr, "Tessaline: %s\n", line.c_str());
    std::fflush(stderr);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    runBox(display, caption, text);
    XCloseDisplay(display);
}

} // namespace plat
