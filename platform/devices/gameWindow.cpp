/*
 * Opens an SDL OpenGL window, requires it to be an X11 window, and keeps its X display and window
 * so the keyboard can be read from the raw X events SDL forwards. Each pumpEvents call empties
 * SDL's queue through Impl::event: X key and focus events go to the KeyReader with the group and
 * Shift level they carry, SDL's text goes to it a character at a time, and a layout change
 * rebuilds its table. Close requests and size changes are stored for closeRequested and
 * takeResize, and every other event goes to the listeners in order.
 */
#include "platform/devices/gameWindow.h"

#include "platform/devices/displayWatch.h"
#include "platform/devices/keyReader.h"
#include "platform/devices/xkbLayout.h"
#include "platform/utf8.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace plat {
namespace {

// The name desktops know the game's windows by (its menu entry's too).
char WINDOW_CLASS[] = "tessaline";

// Level 1 only when Shift is among the modifiers; any other modifier leaves level 0.
int levelOf(unsigned int state) { return (state & ShiftMask) ? 1 : 0; }

// Focus moving inside the window, or a grab of the keyboard that gives it
// back as it was (a window manager's key binding): no change for the game.
bool realFocusChange(const XFocusChangeEvent& e)
{
    return e.detail != NotifyInferior && e.mode != NotifyGrab && e.mode != NotifyUngrab;
}

} // namespace

struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xWindow = 0;
    input::KeyReader reader;
    std::vector<SdlEventListener*> listeners;
    // From the OpenGL library SDL loaded for the window, which stays loaded
    // as long as the window: the game links none itself.
    void (*flush)() = nullptr;
    bool closing = false;
    bool resized = false;
    int width = 0;
    int height = 0;

    void readLayout()
    {
        // Replaces the reader's table with one built from the display's current layout; run at
        // startup and on each SDL_KEYMAPCHANGED.
        const XkbLayout layout(display);
        reader.setTable(input::KeyTable::fromLayout(layout));
    }

    // The keys the keyboard holds now, as the server knows them.
    input::HeldKeys keyboardHolds()
    {
        input::HeldKeys held{};
        // Fills the 32 bytes of HeldKeys, one bit per X keycode.
        XQueryKeymap(display, held.data());
        return held;
    }

    void focusIn()
    {
        const input::HeldKeys held = keyboardHolds();
        XkbStateRec state{};
        int group = 0, level = 0;
        // If the server's state cannot be read, the held keys are pressed as group 0 and level 0.
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
            group = state.group;
            level = levelOf(state.mods);
        }
        reader.focusIn(held, group, level);
    }

    void xEvent(const XEvent& e)
    {
        switch (e.type) {
        case KeyPress:
            // The group comes from the event's own state, so a key maps in the layout active when
            // it was pressed.
            reader.press(int(e.xkey.keycode), XkbGroupForCoreState(e.xkey.state), levelOf(e.xkey.state));
            break;
        case KeyRelease:
            // A release some other client sent; the reader checks it against the keymap so it
            // cannot drop a key the keyboard still holds.
            if (e.xkey.send_event)
                reader.sentRelease(int(e.xkey.keycode), keyboardHolds());
            else
                reader.release(int(e.xkey.keycode));
            break;
        case FocusIn:
            if (realFocusChange(e.xfocus))
                focusIn();
            break;
        case FocusOut:
            if (realFocusChange(e.xfocus))
                reader.focusOut();
            break;
        default:
            break;
        }
    }

    // Each character of the UTF-8 text; a broken sequence is skipped.
    void text(const char* utf8)
    {
        const std::size_t size = std::strlen(utf8);
        for (std::size_t i = 0; i < size;) {
            const std::size_t length = plat::utf8Length(utf8, size, i);
            // A zero length moves on by one byte, so the scan picks up again at the next byte
            // instead of stalling.
            if (length == 0) {
                ++i;
                continue;
            }
            reader.text(plat::utf8CodePoint(utf8 + i, length));
            i += length;
        }
    }

    void event(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_SYSWMEVENT:
            // Only X11 messages carry an XEvent, and msg can be null.
            if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11)
                xEvent(e.syswm.msg->msg.x11.event);
            break;
        case SDL_TEXTINPUT:
            text(e.text.text);
            break;
        case SDL_KEYMAPCHANGED:
            readLayout();
            break;
        case SDL_QUIT:
            closing = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                closing = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Several size changes in one pump keep only the last size.
                resized = true;
                width = e.window.data1;
                height = e.window.data2;
            }
            break;
        // The keys come from the X events before them.
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTEDITING:
            break;
        default:
            // Indexed with the size read on each pass, so a listener added during the call is
            // reached in the same pass.
            for (std::size_t i = 0; i < listeners.size(); ++i)
                listeners[i]->sdlEvent(e);
            break;
        }
    }
};

GameWindow::GameWindow(const char* title, int width, int height, bool fullScreen) : impl(std::make_unique<Impl>())
{
    // Ctrl-C and a kill end the game as they always did, not as a quiet
    // quit request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open the game window: ") + SDL_GetError());
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (fullScreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE);
    impl->window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs info.version filled in before it answers.
    SDL_VERSION(&info.version);
    // A throwing constructor runs no destructor, so whatever was created here is undone before the
    // throw.
    if (!impl->window || !SDL_GetWindowWMInfo(impl->window, &info) || info.subsystem != SDL_SYSWM_X11) {
        const std::string reason = impl->window ? "not an X11 window" : SDL_GetError();
        if (impl->window)
            SDL_DestroyWindow(impl->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open the game window: " + reason);
    }
    impl->display = info.info.x11.display;
    impl->xWindow = info.info.x11.window;
    plat::watchGlx(impl->display);
    // Before the window shows, so that a desktop groups it with the game's
    // menu entry from the start.
    XClassHint hint{WINDOW_CLASS, WINDOW_CLASS};
    XSetClassHint(impl->display, impl->xWindow, &hint);
    // SDL drops SYSWM events by default; without them xEvent sees no keys and the keyboard reads
    // nothing.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Null when the lookup fails; flushDrawing then does nothing.
    impl->flush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    // Read before the window shows, so the first focus-in and key presses map through the current
    // layout.
    impl->readLayout();
    SDL_ShowWindow(impl->window);
}

GameWindow::~GameWindow()
{
    // Undoes the constructor's steps in reverse order.
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned long GameWindow::nativeHandle() const { return impl->xWindow; }

void GameWindow::pumpEvents(input::KeyTarget* target)
{
    // The target is cleared after the loop, so the reader fires into it only during this call.
    impl->reader.setTarget(target);
    // Clears last frame's latched presses before this frame's events arrive.
    impl->reader.beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        impl->event(e);
    impl->reader.setTarget(nullptr);
}

input::InputReader* GameWindow::keys() { return &impl->reader; }

void GameWindow::holdBackHeldKeys() { impl->reader.holdBackHeldKeys(); }

bool GameWindow::closeRequested() const { return impl->closing; }

void GameWindow::sync() { XSync(impl->display, False); }

bool GameWindow::takeResize(int& width, int& height)
{
    if (!impl->resized)
        return false;
    // Reported once per change: a second call returns false until another size change arrives.
    impl->resized = false;
    width = impl->width;
    height = impl->height;
    return true;
}

void GameWindow::addEventListener(SdlEventListener* listener)
{
    auto& l = impl->listeners;
    // Null and duplicate listeners are ignored, so each listener gets each event once.
    if (listener && std::find(l.begin(), l.end(), listener) == l.end())
        l.push_back(listener);
}

void GameWindow::removeEventListener(SdlEventListener* listener)
{
    auto& l = impl->listeners;
    // Removes every copy; a listener not in the list leaves it unchanged.
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void GameWindow::setIcon(SDL_Surface* icon)
{
    if (icon)
        SDL_SetWindowIcon(impl->window, icon);
}

bool GameWindow::setIcon(const std::string& bmpPath)
{
    SDL_Surface* icon = SDL_LoadBMP(bmpPath.c_str());
    if (!icon)
        return false;
    SDL_SetWindowIcon(impl->window, icon);
    // Loaded here, so freed here; the other overload leaves the surface to its caller.
    SDL_FreeSurface(icon);
    return true;
}

void GameWindow::flushDrawing()
{
    if (impl->flush)
        impl->flush();
}

} // namespace plat
