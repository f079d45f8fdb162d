// Tells whether two pictures show the same word, without reading it: the
// last word of a rectangle of picture A against the last word of a
// rectangle of picture B, by their bright pixels: those whose strongest
// channel is at least half the rectangle's brightest, and at least 100 (as
// ppmregion counts text), so that a word in a dimmer colour keeps the same
// shape. Words are parted by columns with no such pixel, at least GAP of
// them (default 6); a word is cut to the box its bright pixels fill. B's box is laid on A's at their top left corners, and
// the share of B's box where the two differ is printed, with both boxes'
// sizes: "<differing share> <width A> <height A> <width B> <height B>".
// A word of A that goes on past B's box (a cursor after a typed name) is
// compared over B's box only.
//   ppmword PICTURE_A X Y W H PICTURE_B X Y W H [GAP]
#include "ppm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive; empty when x1 < x0
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

int strongest(const Picture& p, int x, int y)
{
    const unsigned char* c = p.at(x, y);
    return std::max(c[0], std::max(c[1], c[2]));
}

// A picture with the rectangle's threshold for bright.
struct Lit {
    const Picture& p;
    int threshold;
    bool operator()(int x, int y) const { return strongest(p, x, y) >= threshold; }
};

// The last word's box within the rectangle; sets the threshold.
Box lastWord(const Picture& p, int x, int y, int w, int h, int gap, Lit& bright)
{
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(p.width, x + w) - 1, bottom = std::min(p.height, y + h) - 1;
    int peak = 0;
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = left; cx <= right; ++cx)
            peak = std::max(peak, strongest(p, cx, cy));
    bright.threshold = std::max(100, (peak + 1) / 2);
    auto columnLit = [&](int cx) {
        for (int cy = top; cy <= bottom; ++cy)
            if (bright(cx, cy))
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
            if (bright(cx, cy)) {
                box.y0 = std::min(box.y0, cy);
                box.y1 = std::max(box.y1, cy);
            }
    return box;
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
    Lit litA{a, 100}, litB{b, 100};
    const Box wa =
        lastWord(a, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), gap, litA);
    const Box wb =
        lastWord(b, std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]), std::atoi(argv[10]), gap, litB);
    if (wa.x1 < 0 || wb.x1 < 0) {
        std::printf("1 0 0 0 0\n");
        return 1;
    }
    long differing = 0;
    for (int dy = 0; dy < wb.height(); ++dy)
        for (int dx = 0; dx < wb.width(); ++dx) {
            const int ax = wa.x0 + dx, ay = wa.y0 + dy;
            const bool inA = ax <= wa.x1 && ay <= wa.y1 && litA(ax, ay);
            differing += inA != litB(wb.x0 + dx, wb.y0 + dy);
        }
    std::printf("%.4f %d %d %d %d\n", double(differing) / (wb.width() * wb.height()), wa.width(), wa.height(),
                wb.width(), wb.height());
    return 0;
}
