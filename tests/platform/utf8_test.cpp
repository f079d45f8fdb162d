// The one UTF-8 reader of the keyboard's text and the table's names.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is a complete sequence with its byte count and value, taking the lowest and highest
// values of each length (U+07FF, U+0800, U+10FFFF) and the last one below the surrogates (U+D7FF).
TEST(Utf8, WellFormedSequencesGiveTheirLengthAndCodePoint)
{
    const struct {
        std::string text;
        std::size_t length;
        char32_t codePoint;
    } cases[] = {
        {"a", 1, U'a'},
        {"\xC3\xA9", 2, U'\u00E9'},
        {"\xDF\xBF", 2, U'\u07FF'},
        {"\xE0\xA0\x80", 3, U'\u0800'},
        {"\xE2\x82\xAC", 3, U'\u20AC'},
        {"\xED\x9F\xBF", 3, U'\uD7FF'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
    };
    for (const auto& c : cases) {
        // ASSERT rather than EXPECT: the code point is read with the expected length, which is
        // only meaningful once utf8Length agrees.
        ASSERT_EQ(plat::utf8Length(c.text.data(), c.text.size(), 0), c.length) << c.text;
        EXPECT_EQ(plat::utf8CodePoint(c.text.data(), c.length), c.codePoint) << c.text;
    }
}

// These cases sit just past the edges the first test accepts: E0 9F BF would be U+07FF, already a
// two-byte value, and F4 90 80 80 would be U+110000.
TEST(Utf8, BrokenSequencesHaveNoLength)
{
    const struct {
        std::string text;
        const char* what;
    } cases[] = {
        {"\x80", "a stray continuation byte"},
        {"\xC0\x80", "an overlong NUL"},
        {"\xE0\x9F\xBF", "an overlong three-byte form"},
        {"\xED\xA0\x80", "a surrogate"},
        {"\xF4\x90\x80\x80", "past U+10FFFF"},
        {"\xF5\x80\x80\x80", "a lead byte no sequence has"},
        {"\xE2\x82", "cut short by the end"},
        {"\xE2\x41\xAC", "cut short by a plain character"},
    };
    // Failures name the case by its description, since the raw bytes do not print readably.
    for (const auto& c : cases)
        EXPECT_EQ(plat::utf8Length(c.text.data(), c.text.size(), 0), 0u) << c.what;
}

} // namespace
