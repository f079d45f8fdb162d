#include "platform/utf8.h"

namespace plat {
namespace {

// The well-formed UTF-8 sequences by their lead byte: their length and the
// range of their second byte (the others are 0x80 to 0xBF). The narrow
// ranges keep out overlong forms, surrogates and code points past U+10FFFF.
struct Utf8Lead {
    unsigned char first, last;
    std::size_t length;
    unsigned char low, high;
};
const Utf8Lead UTF8_LEADS[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

} // namespace

std::size_t utf8Length(const char* text, std::size_t size, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    if (byte(i) < 0x80)
        return 1;
    for (const Utf8Lead& lead : UTF8_LEADS) {
        if (byte(i) < lead.first || byte(i) > lead.last)
            continue;
        if (i + lead.length > size || byte(i + 1) < lead.low || byte(i + 1) > lead.high)
            return 0;
        for (std::size_t k = 2; k < lead.length; ++k)
            if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
                return 0;
        return lead.length;
    }
    return 0;
}

char32_t utf8CodePoint(const char* sequence, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(sequence);
    if (length <= 1)
        return p[0];
    // The lead keeps 7 - length bits, each continuation 6.
    char32_t c = p[0] & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (p[k] & 0x3Fu);
    return c;
}

} // namespace plat
