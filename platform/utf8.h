#pragma once
// UTF-8 as the game reads it from the keyboard and from the high-score
// table: only well-formed sequences count, so a broken byte is never taken
// for a character.
#include <cstddef>

namespace plat {

// The length of the well-formed UTF-8 sequence at text[i] (i < size), or 0:
// a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a code point past U+10FFFF.
std::size_t utf8Length(const char* text, std::size_t size, std::size_t i);

// The code point of a well-formed sequence of the given length.
char32_t utf8CodePoint(const char* sequence, std::size_t length);

} // namespace plat
