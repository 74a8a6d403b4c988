/*
 * Walks a text one UTF-8 sequence at a time, copying what is printable and replacing control
 * characters and malformed bytes with visible hex escapes. SequenceLength decides which bytes
 * belong together, and its result steers both the choice of escape and the step forward.
 */
#include "ControlEscapes.h"

#include <cstdio>

namespace {

// "\xHH" or "\u00HH" of one byte or code point below 0x100.
void AppendEscape(const char* prefix, unsigned value, std::string& text) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "%s%02X", prefix, value);
  text += escape;
}

// The length of the valid UTF-8 sequence at `position` (1 for plain ASCII),
// or 0 when the bytes there are no valid sequence.
std::size_t SequenceLength(const std::string& text, std::size_t position) {
  const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[position + offset]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned minimum = 0;
  unsigned codePoint = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and F5 upwards would exceed U+10FFFF, so none of
  // them counts as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (position + length > text.size()) return 0;
  for (std::size_t offset = 1; offset < length; ++offset) {
    if ((byte(offset) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(offset) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // Overlong forms can still get this far: E0 80 80 decodes to 0, below the minimum of 0x800.
  if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

}  // namespace

std::string EscapeControlCharacters(const std::string& text, LineBreaks lineBreaks) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    const auto lead = static_cast<unsigned char>(text[position]);
    const std::size_t length = SequenceLength(text, position);
    if (length == 0) {
      // Only one byte is consumed, so a valid character right after a broken sequence is still
      // recognised.
      AppendEscape("\\x", lead, escaped);
      ++position;
      continue;
    }
    const bool keptLineBreak = lead == '\n' && lineBreaks == LineBreaks::Keep;
    if ((lead < 0x20 || lead == 0x7F) && !keptLineBreak) {
      AppendEscape("\\x", lead, escaped);
    } else if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[position + 1]) < 0xA0) {
      AppendEscape("\\u00", static_cast<unsigned char>(text[position + 1]), escaped);
    } else {
      escaped.append(text, position, length);
    }
    position += length;
  }
  return escaped;
}
