/*
 * Connects the game window's keyboard to the game: an EventProcessor owns a KeyboardDevice, by
 * default one that has the window pump its events into the processor's KeyTarget, which hands each
 * press and release to the listeners in the order they were added. Polled key state comes from the
 * device's reader, and getInputReader returns null until initialise has been called.
 */
#include "platform/devices/keyboard.h"

#include "platform/devices/gameWindow.h"

#include <algorithm>

namespace input {
namespace {

class WindowKeyboard : public KeyboardDevice {
public:
    explicit WindowKeyboard(plat::GameWindow& w) : window(w) {}
    void capture(KeyTarget& target) override { window.pumpEvents(&target); }
    InputReader* reader() override { return window.keys(); }
    void holdBackHeldKeys() override { window.holdBackHeldKeys(); }

private:
    plat::GameWindow& window;
};

} // namespace

std::unique_ptr<KeyboardDevice> windowKeyboard(plat::GameWindow& window)
{
    return std::make_unique<WindowKeyboard>(window);
}

void KeyTarget::addKeyListener(KeyListener* listener)
{
    // A null listener or one already listed is ignored, so each listener hears each event once.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void KeyTarget::removeKeyListener(KeyListener* listener)
{
    // Removing a listener that is not listed changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void KeyTarget::firePressed(int key, unsigned int character)
{
    KeyEvent e(key, character);
    // A listener may change screens, never the listener list itself; still,
    // index so that an addition during dispatch cannot invalidate iteration.
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->keyPressed(&e);
}

void KeyTarget::fireReleased(int key, unsigned int character)
{
    KeyEvent e(key, character);
    // Every listener gets keyReleased before any listener gets keyClicked.
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->keyReleased(&e);
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->keyClicked(&e);
}

EventProcessor::~EventProcessor() = default;

void EventProcessor::initialise(plat::GameWindow& window) { device = windowKeyboard(window); }

void EventProcessor::initialise(std::unique_ptr<KeyboardDevice> d) { device = std::move(d); }

void EventProcessor::processEvents()
{
    // Both initialise and startProcessingEvents(true) must come first, or nothing is read.
    if (device && processing)
        device->capture(target);
}

void EventProcessor::holdBackHeldKeys()
{
    if (device)
        device->holdBackHeldKeys();
}

InputReader* EventProcessor::getInputReader() { return device ? device->reader() : nullptr; }

} // namespace input
