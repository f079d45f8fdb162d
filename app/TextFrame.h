#pragma once
// Where screen text lands in a window of any size. Every screen lays its
// texts out in pixels of an 800 x 600 window; that frame is scaled to fit
// the window whole, keeping its shape, and centred in it. Text sizes scale
// with it, so a text keeps its place relative to the window's middle and to
// the other texts. At 800 x 600 the frame is the window itself.

constexpr unsigned TEXT_FRAME_WIDTH = 800;
constexpr unsigned TEXT_FRAME_HEIGHT = 600;

struct TextFrame {
    // Window pixels per frame pixel, and where the frame's top left corner
    // lands in the window.
    float scale = 1;
    float left = 0;
    float top = 0;

    // The frame fitted to a window of this size. A window with no area
    // gets the 800 x 600 frame, as it shows nothing anyway.
    static TextFrame fitting(unsigned width, unsigned height);

    // A point of the frame in window pixels, on whole pixels so that the
    // glyphs stay sharp.
    float x(float frameX) const;
    float y(float frameY) const;
    // A length of the frame (a character height) in window pixels.
    float length(float frameLength) const { return frameLength * scale; }

    bool operator==(const TextFrame& o) const { return scale == o.scale && left == o.left && top == o.top; }
    bool operator!=(const TextFrame& o) const { return !(*this == o); }
};
