// Text for SVG documents: names and warnings come from user files, so every
// text that goes into the chart passes through here first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` as XML character data or attribute value: & < > " ' become entity
// references, and bytes that are not well-formed UTF-8 or characters that
// XML 1.0 does not allow (most control characters, U+FFFE, U+FFFF) become
// U+FFFD, so that the document stays well-formed whatever the input.
std::string EscapeXmlText(std::string_view text);

// The first `maximumCharacters` characters of UTF-8 `text` followed by an
// ellipsis, or `text` unchanged when it is not longer than that. Never cuts
// a character in two.
std::string ShortenText(std::string_view text, std::size_t maximumCharacters);

// The number of characters (code points) in UTF-8 `text`; a malformed byte
// counts as one character.
std::size_t CountCharacters(std::string_view text);
