/*
 * Fits the 800 x 600 text frame into a window: fitting takes the smaller of the two scale ratios
 * and centres the scaled frame, and x and y turn frame points into rounded window pixels.
 */
#include "app/TextFrame.h"

#include <algorithm>
#include <cmath>

TextFrame TextFrame::fitting(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return {};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    TextFrame f;
    // For example, a 1600 x 900 window gives min(2, 1.5) = 1.5, a 1200 x 900 frame, left (1600 -
    // 1200) / 2 = 200 and top 0.
    f.scale = std::min(w / TEXT_FRAME_WIDTH, h / TEXT_FRAME_HEIGHT);
    f.left = (w - TEXT_FRAME_WIDTH * f.scale) / 2;
    f.top = (h - TEXT_FRAME_HEIGHT * f.scale) / 2;
    return f;
}

namespace {

// The 800 x 600 frame leaves every position exactly as given.
float place(float frameAt, float origin, float scale)
{
    if (scale == 1 && origin == 0)
        return frameAt;
    return std::floor(origin + frameAt * scale + 0.5f);
}

} // namespace

float TextFrame::x(float frameX) const { return place(frameX, left, scale); }

float TextFrame::y(float frameY) const { return place(frameY, top, scale); }
