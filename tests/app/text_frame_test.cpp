// Where the screens' texts land in windows of other sizes: the 800 x 600
// frame they are laid out in, scaled to fit the window and centred in it.
#include "app/TextFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Spot {
    float x, y;
};

// Positions the screens use: the frame's corners and middle, the help
// title, the pause text (and the end screen's outcome) and a high-score
// row's score.
const Spot SPOTS[] = {{0, 0}, {800, 600}, {400, 300}, {380, 20}, {340, 25}, {470, 280}};
constexpr int SPOT_COUNT = sizeof SPOTS / sizeof SPOTS[0];

struct WindowCase {
    unsigned width, height;
    float scale;
    Spot landsAt[SPOT_COUNT];
};

const WindowCase WINDOWS[] = {
    {800, 600, 1, {{0, 0}, {800, 600}, {400, 300}, {380, 20}, {340, 25}, {470, 280}}},
    // Fits the height: 4/3, centred across, 106.67 pixels each side.
    {1280, 800, 4.0f / 3, {{107, 0}, {1173, 800}, {640, 400}, {613, 27}, {560, 33}, {733, 373}}},
    {1920, 1080, 1.8f, {{240, 0}, {1680, 1080}, {960, 540}, {924, 36}, {852, 45}, {1086, 504}}},
    // Fits the width: 0.75, centred down, 225 pixels above and below.
    {600, 900, 0.75f, {{0, 225}, {600, 675}, {300, 450}, {285, 240}, {255, 244}, {353, 435}}},
    {1200, 500, 5.0f / 6, {{267, 0}, {933, 500}, {600, 250}, {583, 17}, {550, 21}, {658, 233}}},
};

} // namespace

TEST(TextFrameTest, TheFrameFitsTheWindowWholeAndCentredIn)
{
    for (const WindowCase& c : WINDOWS) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const TextFrame f = TextFrame::fitting(c.width, c.height);
        EXPECT_FLOAT_EQ(f.scale, c.scale);
        EXPECT_FLOAT_EQ(f.length(26), 26 * c.scale) << "the character height";
        for (int i = 0; i < SPOT_COUNT; ++i) {
            EXPECT_EQ(f.x(SPOTS[i].x), c.landsAt[i].x) << "x of spot " << i;
            EXPECT_EQ(f.y(SPOTS[i].y), c.landsAt[i].y) << "y of spot " << i;
        }
    }
}

TEST(TextFrameTest, At800x600EveryPositionStaysExactlyAsGiven)
{
    const TextFrame f = TextFrame::fitting(800, 600);
    EXPECT_EQ(f, TextFrame{});
    for (float at : {0.0f, 0.4f, 0.5f, 25.0f, 339.75f, 799.5f, -3.0f}) {
        EXPECT_EQ(f.x(at), at);
        EXPECT_EQ(f.y(at), at);
    }
    EXPECT_EQ(f.length(26), 26);
}

TEST(TextFrameTest, AWindowWithNoAreaKeepsTheFrameAsGiven)
{
    for (auto size : {std::pair<unsigned, unsigned>{0, 0}, {0, 600}, {800, 0}})
        EXPECT_EQ(TextFrame::fitting(size.first, size.second), TextFrame{});
}
