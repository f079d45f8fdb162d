// Draws the game's icon, a tube of rings seen down its length with the
// player's ship on its rim, and writes it as the PNG files a desktop's icon
// theme takes and as the BMP the game sets on its window.
//   icongen FOLDER
// writes FOLDER/tessaline-SIZE.png for each theme size and
// FOLDER/tessaline.bmp (64 x 64, with alpha).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Paints src over dst.
Rgba over(const Rgba& dst, const Rgba& src)
{
    const float a = src.a + dst.a * (1 - src.a);
    if (a <= 0)
        return {};
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

const float PI = 3.14159265f;

// Coverage of a band of half-width w around the value v = 0, softened over
// the pixel's size px.
float band(float v, float w, float px) { return std::clamp((w - std::fabs(v)) / px + 0.5f, 0.0f, 1.0f); }

// The drawing, at (x, y) in [-1, 1] with y up; px is one pixel's size there.
Rgba colourAt(float x, float y, float px)
{
    Rgba c;
    // A rounded square of deep blue, lighter towards the top.
    const float half = 0.94f, radius = 0.28f;
    const float qx = std::max(std::fabs(x) - (half - radius), 0.0f);
    const float qy = std::max(std::fabs(y) - (half - radius), 0.0f);
    const float edge = std::sqrt(qx * qx + qy * qy) - radius;
    const float inside = std::clamp(-edge / px + 0.5f, 0.0f, 1.0f);
    const float t = (y + 1) / 2;
    c = over(c, {0.02f + 0.06f * t, 0.03f + 0.08f * t, 0.10f + 0.16f * t, inside});

    // The tube: rings that shrink towards a vanishing point above the
    // middle, joined by the lines along its length.
    const float cx = 0.0f, cy = 0.12f;
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    const int rings = 6;
    for (int i = 0; i < rings; ++i) {
        const float ringR = 0.70f * std::pow(0.66f, static_cast<float>(i));
        const float width = std::max(0.045f * std::pow(0.75f, static_cast<float>(i)), px * 0.6f);
        const float k = static_cast<float>(i) / (rings - 1);
        const float cover = band(r - ringR, width, px) * inside * (1.0f - 0.55f * k);
        // Cyan near the viewer, violet far down the tube.
        c = over(c, {0.15f + 0.55f * k, 0.85f - 0.55f * k, 1.0f, cover});
    }
    const int lanes = 12;
    const float inner = 0.70f * std::pow(0.66f, static_cast<float>(rings - 1)), outer = 0.70f;
    if (r > inner && r < outer) {
        const float step = 2 * PI / lanes;
        const float nearest = std::round(angle / step) * step;
        const float across = r * std::sin(angle - nearest);
        const float k = (outer - r) / (outer - inner);
        const float cover = band(across, std::max(0.012f * (1 - k) + 0.004f, px * 0.4f), px) * inside * 0.6f;
        c = over(c, {0.3f, 0.7f, 1.0f, cover * (1 - 0.6f * k)});
    }

    // The ship on the rim at the bottom: a warm arrowhead pointing into the
    // tube.
    const float sx = x - cx, sy = y - (cy - 0.70f);
    const float tipY = 0.30f, baseY = -0.10f, wing = 0.26f, notch = 0.02f;
    if (sy < tipY && sy > baseY - 0.05f) {
        const float halfWidth = wing * (tipY - sy) / (tipY - baseY);
        const float side = halfWidth - std::fabs(sx);
        const float notchCut = sy - (baseY + notch + 0.18f * (wing - std::fabs(sx)) / wing * 0.6f);
        const float cover = std::clamp(side / px + 0.5f, 0.0f, 1.0f) * std::clamp(notchCut / px + 0.5f, 0.0f, 1.0f);
        const float glow = std::clamp(1.0f - std::fabs(sx) / wing, 0.0f, 1.0f);
        c = over(c, {1.0f, 0.55f + 0.35f * glow, 0.10f + 0.3f * glow, cover * inside});
    }
    return c;
}

// The icon at size x size, four by four samples a pixel, rows top first,
// as straight (not premultiplied) 8-bit RGBA.
std::vector<std::uint8_t> draw(int size)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    const int n = 4;
    const float px = 2.0f / size;
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const float x = -1 + (col + (sx + 0.5f) / n) * px;
                    const float y = 1 - (row + (sy + 0.5f) / n) * px;
                    const Rgba c = colourAt(x, y, px);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* p = &out[(static_cast<std::size_t>(row) * size + col) * 4];
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            p[0] = a > 0 ? byte(r / a) : 0;
            p[1] = a > 0 ? byte(g / a) : 0;
            p[2] = a > 0 ? byte(b / a) : 0;
            p[3] = byte(a / (n * n));
        }
    }
    return out;
}

void put32be(std::string& s, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}

void put16le(std::string& s, std::uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void put32le(std::string& s, std::uint32_t v)
{
    put16le(s, v & 0xFFFF);
    put16le(s, v >> 16);
}

std::uint32_t crc32(const std::string& data)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : data)
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void chunk(std::string& png, const char* type, const std::string& data)
{
    put32be(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    put32be(png, crc32(typed));
}

// A PNG of the pixels, its image data a zlib stream of stored (not
// compressed) blocks: an icon is small, and no library is needed.
std::string png(const std::vector<std::uint8_t>& pixels, int size)
{
    std::string raw;
    for (int row = 0; row < size; ++row) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(row) * size * 4]),
                   static_cast<std::size_t>(size) * 4);
    }
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        put16le(z, static_cast<std::uint32_t>(n));
        put16le(z, static_cast<std::uint32_t>(~n & 0xFFFF));
        z.append(raw, at, n);
        at += n;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32be(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32be(header, static_cast<std::uint32_t>(size));
    put32be(header, static_cast<std::uint32_t>(size));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

// A 32-bit BMP with an alpha mask (a version 4 header with bit fields),
// which SDL_LoadBMP reads with its transparency.
std::string bmp(const std::vector<std::uint8_t>& pixels, int size)
{
    const std::uint32_t headerSize = 108, offset = 14 + headerSize;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(size) * size * 4;
    std::string out = "BM";
    put32le(out, offset + imageSize);
    put32le(out, 0);
    put32le(out, offset);
    put32le(out, headerSize);
    put32le(out, static_cast<std::uint32_t>(size));
    put32le(out, static_cast<std::uint32_t>(size));  // rows bottom first
    put16le(out, 1);
    put16le(out, 32);
    put32le(out, 3);  // bit fields
    put32le(out, imageSize);
    put32le(out, 2835);
    put32le(out, 2835);
    put32le(out, 0);
    put32le(out, 0);
    put32le(out, 0x00FF0000u);
    put32le(out, 0x0000FF00u);
    put32le(out, 0x000000FFu);
    put32le(out, 0xFF000000u);
    put32le(out, 0x73524742u);  // sRGB
    out.append(36 + 12, '\0');  // end points and gamma, unused with sRGB
    for (int row = size - 1; row >= 0; --row) {
        for (int col = 0; col < size; ++col) {
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * size + col) * 4];
            out += static_cast<char>(p[2]);
            out += static_cast<char>(p[1]);
            out += static_cast<char>(p[0]);
            out += static_cast<char>(p[3]);
        }
    }
    return out;
}

bool write(const std::string& path, const std::string& data)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int size : {16, 32, 48, 64, 128, 256})
        if (!write(folder + "/tessaline-" + std::to_string(size) + ".png", png(draw(size), size)))
            return 1;
    return write(folder + "/tessaline.bmp", bmp(draw(64), 64)) ? 0 : 1;
}
