// The window's keyboard through OIS, without grabbing: the game must not take
// the keyboard or the pointer away from the desktop. What OIS reports goes
// through the key state, which checks it against the X server's own key
// state, read on a connection of the keyboard's own.
#include "platform/devices/keyState.h"
#include "platform/devices/keyboard.h"

#include <OIS/OIS.h>
#include <X11/Xlib.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace input {
namespace {

class XServerKeys : public ServerKeys {
public:
    XServerKeys() : display(XOpenDisplay(nullptr))
    {
        if (!display)
            throw std::runtime_error("cannot open the X display for the keyboard");
    }
    ~XServerKeys() override { XCloseDisplay(display); }
    XServerKeys(const XServerKeys&) = delete;
    XServerKeys& operator=(const XServerKeys&) = delete;

    void read() override { XQueryKeymap(display, keymap.data()); }
    bool isDown(int serverKey) const override
    {
        return serverKey >= 0 && serverKey < 256 && (keymap[std::size_t(serverKey / 8)] & (1 << (serverKey % 8)));
    }

    // The layout's table, OIS's codes named as OIS names them.
    KeyTable table(OIS::Keyboard& keyboard) const
    {
        std::array<unsigned long, KeyTable::CODES> names{};
        for (int code = 0; code < KeyTable::CODES; ++code) {
            const std::string& name = keyboard.getAsString(static_cast<OIS::KeyCode>(code));
            names[std::size_t(code)] = XStringToKeysym(name.c_str());
        }
        int first = 0, last = 0, perKey = 0;
        XDisplayKeycodes(display, &first, &last);
        KeySym* symbols = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
        if (!symbols)
            return KeyTable();
        const KeyTable t = KeyTable::fromLayout(first, last - first + 1, perKey, symbols, names);
        XFree(symbols);
        return t;
    }

private:
    Display* display;
    std::array<char, 32> keymap{};
};

class OisKeyboard : public KeyboardDevice, public OIS::KeyListener {
public:
    explicit OisKeyboard(std::size_t windowHandle)
    {
        OIS::ParamList params;
        params.insert({"WINDOW", std::to_string(windowHandle)});
        params.insert({"x11_keyboard_grab", "false"});
        params.insert({"x11_mouse_grab", "false"});
        params.insert({"x11_mouse_hide", "false"});
        system = OIS::InputManager::createInputSystem(params);
        // A constructor that throws runs no destructor: the input system
        // is given back here or it leaks.
        try {
            keyboard = static_cast<OIS::Keyboard*>(system->createInputObject(OIS::OISKeyboard, true));
            keys = std::make_unique<KeyState>(server.table(*keyboard), server);
        } catch (...) {
            if (keyboard)
                system->destroyInputObject(keyboard);
            OIS::InputManager::destroyInputSystem(system);
            throw;
        }
        keyboard->setEventCallback(this);
    }

    ~OisKeyboard() override
    {
        if (keyboard)
            system->destroyInputObject(keyboard);
        OIS::InputManager::destroyInputSystem(system);
    }

    void capture(KeyTarget& t) override
    {
        // Before the frame's reports: a press reaches the game's polling as
        // held in the frame it comes in, even one the server never held
        // (sent to the window by another program).
        keys->letGoOfUnheldKeys(t);
        target = &t;
        keyboard->capture();
        target = nullptr;
    }

    InputReader* reader() override { return keys.get(); }

    bool keyPressed(const OIS::KeyEvent& e) override
    {
        if (target)
            keys->press(e.key, e.text, *target);
        return true;
    }

    bool keyReleased(const OIS::KeyEvent& e) override
    {
        if (target)
            keys->release(e.key, e.text, *target);
        return true;
    }

private:
    XServerKeys server;
    OIS::InputManager* system = nullptr;
    OIS::Keyboard* keyboard = nullptr;
    std::unique_ptr<KeyState> keys;
    KeyTarget* target = nullptr;
};

} // namespace

std::unique_ptr<KeyboardDevice> openWindowKeyboard(std::size_t windowHandle)
{
    return std::make_unique<OisKeyboard>(windowHandle);
}

} // namespace input
