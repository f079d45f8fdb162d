// Tells whether two pictures show the same word, without reading it: the
// last word of a rectangle of picture A against the last word of a
// rectangle of picture B, by their lit pixels.
//
// A text is drawn in one colour, so inside a rectangle the colour that most
// pixels of 100 or more (as ppmregion counts text) share is the text's. A
// pixel is lit when its strongest channel is at least half of that colour's:
// the glyphs' edges are cut where they are half covered in either picture,
// whatever the two texts' colours. Words are parted by columns with no lit
// pixel, at least GAP of them (default 6); a word is cut to the box its lit
// pixels fill.
//
// Scenery as bright as the text can touch a word and widen its box. So B's
// word (the cleaner picture: the caller waits for one) is laid on A's at
// every place within A's box and a little past it, and the least share of
// B's box where the two differ is printed, with both boxes' sizes:
// "<differing share> <width A> <height A> <width B> <height B>".
// A word of A that goes on past B's box (a cursor after a typed name) is
// compared over B's box only.
//   ppmword PICTURE_A X Y W H PICTURE_B X Y W H [GAP]
#include "ppm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive; empty when x1 < x0
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Text is at least this bright in its strongest channel.
constexpr int TEXT_LEVEL = 100;
// How far a channel may stand from the text's colour scaled to the pixel.
constexpr int HUE_TOLERANCE = 16;
// How far past A's word box B's is laid.
constexpr int SLACK = 2;

int strongest(const Picture& p, int x, int y)
{
    const unsigned char* c = p.at(x, y);
    return std::max(c[0], std::max(c[1], c[2]));
}

// A picture with the colour of its rectangle's text.
struct Lit {
    const Picture& p;
    int colour[3] = {0, 0, 0};
    int level = 0; // the colour's strongest channel
    // At least half as bright as the text, and of its hue: the text's colour
    // scaled to the pixel's brightness, within a tolerance.
    bool operator()(int x, int y) const
    {
        const int s = strongest(p, x, y);
        if (level == 0 || 2 * s < level || s > level + HUE_TOLERANCE)
            return false;
        const unsigned char* c = p.at(x, y);
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] * level - colour[i] * s) > HUE_TOLERANCE * level)
                return false;
        return true;
    }
};

// The colour most text-bright pixels share.
void textColour(const Picture& p, int left, int top, int right, int bottom, Lit& lit)
{
    std::map<int, int> counts;
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = left; cx <= right; ++cx)
            if (strongest(p, cx, cy) >= TEXT_LEVEL) {
                const unsigned char* c = p.at(cx, cy);
                ++counts[(c[0] << 16) | (c[1] << 8) | c[2]];
            }
    int colour = -1, most = 0;
    for (const auto& [rgb, n] : counts)
        if (n > most) {
            most = n;
            colour = rgb;
        }
    if (colour < 0)
        return;
    lit.colour[0] = colour >> 16;
    lit.colour[1] = (colour >> 8) & 0xff;
    lit.colour[2] = colour & 0xff;
    lit.level = std::max({lit.colour[0], lit.colour[1], lit.colour[2]});
}

// The last word's box within the rectangle; sets the threshold.
Box lastWord(const Picture& p, int x, int y, int w, int h, int gap, Lit& lit)
{
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(p.width, x + w) - 1, bottom = std::min(p.height, y + h) - 1;
    textColour(p, left, top, right, bottom, lit);
    if (lit.level == 0)
        return Box{};
    auto columnLit = [&](int cx) {
        for (int cy = top; cy <= bottom; ++cy)
            if (lit(cx, cy))
                return true;
        return false;
    };
    Box box;
    int blank = 0;
    for (int cx = right; cx >= left; --cx) {
        if (columnLit(cx)) {
            if (box.x1 < 0)
                box.x1 = cx;
            box.x0 = cx;
            blank = 0;
        } else if (box.x1 >= 0 && ++blank >= gap) {
            break;
        }
    }
    if (box.x1 < 0)
        return box;
    box.y0 = bottom;
    box.y1 = top;
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = box.x0; cx <= box.x1; ++cx)
            if (lit(cx, cy)) {
                box.y0 = std::min(box.y0, cy);
                box.y1 = std::max(box.y1, cy);
            }
    return box;
}

// The share of B's box where B's word and A's differ, B's box laid at
// (ax, ay) of A; A's pixels outside its rectangle count as unlit.
double differing(const Box& rectA, const Lit& litA, int ax, int ay, const Box& wb, const Lit& litB)
{
    long n = 0;
    for (int dy = 0; dy < wb.height(); ++dy)
        for (int dx = 0; dx < wb.width(); ++dx) {
            const int x = ax + dx, y = ay + dy;
            const bool inA = x >= rectA.x0 && x <= rectA.x1 && y >= rectA.y0 && y <= rectA.y1 && litA(x, y);
            n += inA != litB(wb.x0 + dx, wb.y0 + dy);
        }
    return double(n) / (double(wb.width()) * wb.height());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 11 && argc != 12) {
        std::fprintf(stderr, "usage: ppmword PICTURE_A X Y W H PICTURE_B X Y W H [GAP]\n");
        return 2;
    }
    Picture a, b;
    if (!loadPicture(argv[1], a) || !loadPicture(argv[6], b)) {
        std::fprintf(stderr, "ppmword: cannot read the pictures\n");
        return 2;
    }
    const int gap = argc == 12 ? std::atoi(argv[11]) : 6;
    Lit litA{a}, litB{b};
    const Box wa =
        lastWord(a, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), gap, litA);
    const Box wb =
        lastWord(b, std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]), std::atoi(argv[10]), gap, litB);
    if (wa.x1 < 0 || wb.x1 < 0) {
        std::printf("1 0 0 0 0\n");
        return 1;
    }
    // Every place of B's box within A's, and up to SLACK pixels past it: a
    // lit speck of scenery beside A's word moves its box's corner.
    const Box rectA{std::max(0, std::atoi(argv[2])), std::max(0, std::atoi(argv[3])),
                    std::min(a.width, std::atoi(argv[2]) + std::atoi(argv[4])) - 1,
                    std::min(a.height, std::atoi(argv[3]) + std::atoi(argv[5])) - 1};
    double least = 1;
    for (int ay = wa.y0 - SLACK; ay <= std::max(wa.y0, wa.y1 - wb.height() + 1) + SLACK; ++ay)
        for (int ax = wa.x0 - SLACK; ax <= std::max(wa.x0, wa.x1 - wb.width() + 1) + SLACK; ++ax)
            least = std::min(least, differing(rectA, litA, ax, ay, wb, litB));
    std::printf("%.4f %d %d %d %d\n", least, wa.width(), wa.height(), wb.width(), wb.height());
    return 0;
}
