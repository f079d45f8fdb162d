/*
 * Tests the keyboard event path: an EventProcessor owns a KeyboardDevice, reads it through the
 * device's InputReader and passes each press and release to the listeners of its key target.
 * ScriptedKeyboard plays back the queued steps on each capture and answers isKeyDown from its own
 * held set. Recorder logs every callback as a string, so the order of events can be compared as
 * one vector. Events flow only after startProcessingEvents(true), and an uninitialised processor
 * has no reader at all.
 */
#include "platform/devices/keyboard.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Recorder : input::KeyListener {
    std::vector<std::string> seen;
    void keyClicked(input::KeyEvent* e) override { seen.push_back("clicked " + std::to_string(e->getKey())); }
    void keyPressed(input::KeyEvent* e) override
    {
        seen.push_back("pressed " + std::to_string(e->getKey()) + " " + std::to_string(e->getKeyChar()));
    }
    void keyReleased(input::KeyEvent* e) override { seen.push_back("released " + std::to_string(e->getKey())); }
};

// A keyboard whose next capture reports a scripted list of presses and
// releases and whose held keys are set by hand.
struct ScriptedKeyboard : input::KeyboardDevice, input::InputReader {
    struct Step {
        bool down;
        int key;
        unsigned ch;
    };
    std::vector<Step> pending;
    std::set<int> held;
    int captures = 0;
    void capture(input::KeyTarget& target) override
    {
        ++captures;
        // Steps fire in queue order, and held changes before each fire, so isKeyDown already
        // agrees with the event a listener is handed.
        for (const Step& s : pending) {
            if (s.down) {
                held.insert(s.key);
                target.firePressed(s.key, s.ch);
            } else {
                held.erase(s.key);
                target.fireReleased(s.key, s.ch);
            }
        }
        // Clearing makes each step fire once: a later processEvents reports nothing new until the
        // test refills pending.
        pending.clear();
    }
    input::InputReader* reader() override { return this; }
    bool isKeyDown(int key) const override { return held.count(key) > 0; }
};

TEST(Keyboard, EventsReachListenersOnlyWhileProcessingAndClickFollowsRelease)
{
    auto device = std::make_unique<ScriptedKeyboard>();
    // The raw pointer is taken before the move, so the test can still script the device once the
    // processor owns it.
    ScriptedKeyboard* keys = device.get();
    input::EventProcessor processor;
    processor.initialise(std::move(device));
    Recorder listener;
    processor.getKeyTarget()->addKeyListener(&listener);
    processor.getKeyTarget()->addKeyListener(&listener); // registered once

    keys->pending = {{true, input::KC_SPACE, ' '}};
    processor.processEvents(); // not started: nothing is read
    EXPECT_EQ(keys->captures, 0);

    processor.startProcessingEvents(true);
    processor.processEvents();
    EXPECT_TRUE(processor.getInputReader()->isKeyDown(input::KC_SPACE));
    keys->pending = {{false, input::KC_SPACE, ' '}};
    processor.processEvents();
    EXPECT_FALSE(processor.getInputReader()->isKeyDown(input::KC_SPACE));
    // The strings hold KC_SPACE as 57 and ' ' as 32; the one release step yields both the release
    // and the click after it.
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"pressed 57 32", "released 57", "clicked 57"}));

    processor.getKeyTarget()->removeKeyListener(&listener);
    keys->pending = {{true, input::KC_ESCAPE, 27}};
    processor.processEvents();
    // After removal the escape press reaches no listener, so the log keeps its three entries.
    EXPECT_EQ(listener.seen.size(), 3u);
}

TEST(Keyboard, UninitialisedProcessorHasNoReaderAndReadsNothing)
{
    input::EventProcessor processor;
    processor.startProcessingEvents(true);
    processor.processEvents();
    EXPECT_EQ(processor.getInputReader(), nullptr);
}

} // namespace
