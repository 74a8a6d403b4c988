#include "GanttXmlText.h"

#include <cstdint>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// One decoded character: its code point and its length in bytes; a length of
// 0 marks a malformed sequence of which one byte is consumed.
struct DecodedCharacter {
  std::uint32_t codePoint;
  std::size_t length;
};

// Decodes the UTF-8 sequence at `at`, refusing overlong forms, surrogates and
// code points above U+10FFFF.
DecodedCharacter DecodeCharacter(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};

  // The lead byte gives the length, its payload bits, and the smallest code
  // point that needs that length (anything below is an overlong form).
  struct SequenceForm {
    std::size_t length;
    std::uint32_t payloadMask;
    std::uint32_t smallest;
  };
  SequenceForm form{};
  if (lead >= 0xC2 && lead <= 0xDF) {
    form = {2, 0x1F, 0x80};
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    form = {3, 0x0F, 0x800};
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    form = {4, 0x07, 0x10000};
  } else {
    return {0, 0};
  }
  const std::size_t length = form.length;
  std::uint32_t codePoint = lead & form.payloadMask;
  if (text.size() - at < length) return {0, 0};
  for (std::size_t offset = 1; offset < length; ++offset) {
    const auto continuation = static_cast<unsigned char>(text[at + offset]);
    if ((continuation & 0xC0u) != 0x80u) return {0, 0};
    codePoint = (codePoint << 6) | (continuation & 0x3Fu);
  }
  if (codePoint < form.smallest || codePoint > 0x10FFFF) return {0, 0};
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return {0, 0};
  return {codePoint, length};
}

// True for the characters of the XML 1.0 production Char.
bool IsXmlCharacter(std::uint32_t codePoint) {
  if (codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD) return true;
  if (codePoint < 0x20) return false;
  return codePoint != 0xFFFE && codePoint != 0xFFFF;
}

}  // namespace

std::string EscapeXmlText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCharacter character = DecodeCharacter(text, at);
    if (character.length == 0 || !IsXmlCharacter(character.codePoint)) {
      escaped += replacementCharacter;
      at += character.length == 0 ? 1 : character.length;
      continue;
    }
    switch (character.codePoint) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      // Attribute values would fold these into spaces; references keep them.
      case '\t':
        escaped += "&#9;";
        break;
      case '\n':
        escaped += "&#10;";
        break;
      case '\r':
        escaped += "&#13;";
        break;
      default:
        escaped += text.substr(at, character.length);
        break;
    }
    at += character.length;
  }
  return escaped;
}

std::string ShortenText(std::string_view text, std::size_t maximumCharacters) {
  if (CountCharacters(text) <= maximumCharacters) return std::string(text);
  std::size_t at = 0;
  for (std::size_t kept = 0; kept < maximumCharacters && at < text.size(); ++kept) {
    const std::size_t length = DecodeCharacter(text, at).length;
    at += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, at)) + "\xE2\x80\xA6";
}

std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t length = DecodeCharacter(text, at).length;
    at += length == 0 ? 1 : length;
  }
  return count;
}
