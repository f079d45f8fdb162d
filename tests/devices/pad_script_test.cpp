// The window tests' virtual controller, worked by lines appended to a file.
#include "platform/devices/padScript.h"
#include "tests/devices/virtual_pad.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

using namespace input;

// The listener that each frame hands the controllers; it only counts presses, and the test checks
// state through isDown instead.
struct Held : KeyListener {
    int presses = 0;
    void keyPressed(KeyEvent*) override { ++presses; }
    void keyReleased(KeyEvent*) override {}
    void keyClicked(KeyEvent*) override {}
};

struct ScriptFile {
    ScriptFile()
    {
        // mkstemp fills in the X's and creates the file, so PadScript can open it before any line
        // is written; the descriptor is closed because lines go in through ofstream.
        char name[] = "/tmp/padscript-XXXXXX";
        const int fd = mkstemp(name);
        close(fd);
        path = name;
    }
    ~ScriptFile() { unlink(path.c_str()); }
    // Each add opens in append mode and closes at the end of the statement, so the text is flushed
    // before the next poll reads it.
    void add(const std::string& text) { std::ofstream(path, std::ios::app) << text; }
    std::string path;
};

} // namespace

TEST(PadScriptTest, LinesPlugHoldLeanAndUnplugAVirtualController)
{
    GameControllers pads("");
    ASSERT_TRUE(pads.started());
    pads.setScreen(PadScreen::Play);
    ScriptFile file;
    PadScript script(file.path);
    ASSERT_TRUE(script.isOpen());
    Held keys;
    int now = 0;
    // The script is polled before the frame, so lines appended since the last frame act before the
    // controllers are read; each frame moves the clock 16 ms on.
    const auto frame = [&] {
        script.poll();
        padtest::frame(pads, now += 16, keys);
    };

    file.add("hold start\n"); // nothing plugged in yet
    frame();
    // A hold with no controller plugged in is not counted as applied.
    EXPECT_EQ(script.applied(), 0);
    file.add("plug\nhold start\n");
    frame();
    EXPECT_EQ(pads.count(), 1);
    EXPECT_TRUE(pads.isDown(KC_P));
    file.add("letgo start\nlean leftx -20000\n");
    frame();
    EXPECT_FALSE(pads.isDown(KC_P));
    EXPECT_TRUE(pads.isDown(KC_LEFT));
    // A line is applied once it is whole.
    file.add("lean leftx 0\nhold dp");
    frame();
    EXPECT_FALSE(pads.isDown(KC_LEFT));
    EXPECT_FALSE(pads.isDown(KC_RIGHT));
    file.add("right\n");
    frame();
    EXPECT_TRUE(pads.isDown(KC_RIGHT));
    // Lines that say nothing it knows are passed over.
    file.add("hold nosuchbutton\nlean leftx 40000\njump\n\n" + std::string(300, 'x') + "\nhold a\n");
    frame();
    EXPECT_TRUE(pads.isDown(KC_SPACE));
    // 40000 lies past what a Sint16 axis holds; that line is not applied, so the stick stays at 0
    // and left is not down.
    EXPECT_FALSE(pads.isDown(KC_LEFT));
    // Seven applied lines so far: plug, hold start, letgo start, the two leans, hold dpright and
    // hold a; the first hold and every passed-over line are left out.
    EXPECT_EQ(script.applied(), 7);
    file.add("unplug\n");
    frame();
    EXPECT_EQ(pads.count(), 0);
    // Pulling the controller out also lets go of its held buttons.
    EXPECT_TRUE(pads.takePullOut());
    EXPECT_FALSE(pads.isDown(KC_SPACE));
    // Plugged in again, it works at once.
    file.add("plug\nhold back\n");
    frame();
    EXPECT_TRUE(pads.isDown(KC_ESCAPE));
}

TEST(PadScriptTest, NoFileNoController)
{
    GameControllers pads("");
    PadScript script("/nonexistent/pad-script");
    EXPECT_FALSE(script.isOpen());
    script.poll();
    EXPECT_EQ(script.applied(), 0);
}
