// Scans a JSON text and hands its events (objects, keys, values) to a handler
// of the JSON library's event interface, for the texts that models are made
// of. It reads only well-formed JSON and stops at anything else (a syntax
// fault, a number the library refuses), so that the caller can let the
// library read the text from the start and say what is wrong, in its words.
// Every event carries what the library's parser would give: the same kind of
// number and the same value, the same string contents. A handler that has
// key_view(std::string_view) and string_value_view(std::string_view) gets keys
// and strings through those, without a copy.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// How a scan ended.
enum class JsonScanOutcome {
  // The whole text was one JSON value and the handler took every event.
  Read,
  // The handler answered false to an event.
  HandlerStopped,
  // The text holds something the scanner does not read; the handler has
  // seen part of it and must be discarded.
  NotRead,
};

template <typename Handler>
class JsonEventScanner {
 public:
  JsonEventScanner(std::string_view text, Handler& handler)
      : _at(text.data()), _end(text.data() + text.size()), _handler(handler) {}

  JsonEventScanner(const JsonEventScanner&) = delete;
  JsonEventScanner& operator=(const JsonEventScanner&) = delete;

  // Scans the text once, from a byte order mark if there is one to the end.
  JsonScanOutcome Scan();

 private:
  enum class Step { Next, Stopped, NotRead };

  static constexpr std::size_t unknownSize = static_cast<std::size_t>(-1);

  // Whitespace is a space, a tab or a line end; every other byte, and so
  // most tokens of a compact text, lies above the space and stops at once.
  void SkipWhitespace() {
    while (_at != _end && static_cast<unsigned char>(*_at) <= ' ' &&
           (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) {
      ++_at;
    }
  }

  // The next byte after whitespace, or 0 at the end (a NUL byte is no token
  // either).
  char NextToken() {
    SkipWhitespace();
    return _at == _end ? '\0' : *_at;
  }

  // Answers a handler's answer as a step.
  static Step Took(bool taken) { return taken ? Step::Next : Step::Stopped; }

  Step ScanScalar(char first);
  Step ScanLiteral(std::string_view literal);
  Step ScanNumber();
  // Reads the string that starts after the opening quote into _value.
  bool ScanString();
  // Moves _at past the bytes that a string holds as they are.
  void SkipPlainBytes();
  bool TakeKey();
  bool TakeString();
  bool ScanEscape();
  bool ScanUtf8Sequence();
  bool ReadHexQuad(unsigned& value);
  void AppendCodePoint(unsigned codePoint);

  const char* _at;
  const char* _end;
  Handler& _handler;
  // The string of the event at hand: a view into the text, or into _text
  // when escapes made it differ.
  std::string_view _value;
  // A string with escapes decoded, or the text of a number.
  std::string _text;
  // The open containers, innermost last: 1 for an array, 0 for an object.
  std::vector<unsigned char> _open;
};

namespace json_scan_detail {

// The bytes that a string holds as they are: printable ASCII and DEL,
// without the quote and the backslash.
inline constexpr std::array<bool, 256> plainStringBytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[static_cast<std::size_t>(byte)] = true;
  plain['"'] = false;
  plain['\\'] = false;
  return plain;
}();

inline bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// The place of the first of eight bytes (the first in memory at the lowest
// bits) that is a quote, a backslash, a control byte or beyond ASCII; 8 when
// there is none. A borrow runs only upward, so the lowest mark is exact.
inline int FirstSpecialByte(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  const auto zeroBytes = [](std::uint64_t value) { return (value - ones) & ~value & highs; };
  const std::uint64_t special = zeroBytes(word ^ (ones * '"')) | zeroBytes(word ^ (ones * '\\')) |
                                ((word - ones * 0x20) & ~word & highs) | (word & highs);
  return special == 0 ? 8 : std::countr_zero(special) / 8;
}

template <typename Handler>
concept TakesViews = requires(Handler& handler, std::string_view text) {
  { handler.key_view(text) } -> std::same_as<bool>;
  { handler.string_value_view(text) } -> std::same_as<bool>;
};

}  // namespace json_scan_detail

template <typename Handler>
JsonScanOutcome JsonEventScanner<Handler>::Scan() {
  // A text starting with the first byte of a byte order mark must hold all of it.
  if (_at != _end && static_cast<unsigned char>(*_at) == 0xEF) {
    if (_end - _at < 3 || static_cast<unsigned char>(_at[1]) != 0xBB || static_cast<unsigned char>(_at[2]) != 0xBF) {
      return JsonScanOutcome::NotRead;
    }
    _at += 3;
  }
  // Each round reads one value, then closes the containers it completes.
  while (true) {
    const char first = NextToken();
    Step step = Step::Next;
    if (first == '{') {
      ++_at;
      if (!_handler.start_object(unknownSize)) return JsonScanOutcome::HandlerStopped;
      const char next = NextToken();
      if (next == '}') {
        ++_at;
        if (!_handler.end_object()) return JsonScanOutcome::HandlerStopped;
      } else {
        if (next != '"') return JsonScanOutcome::NotRead;
        ++_at;
        if (!ScanString()) return JsonScanOutcome::NotRead;
        if (!TakeKey()) return JsonScanOutcome::HandlerStopped;
        if (NextToken() != ':') return JsonScanOutcome::NotRead;
        ++_at;
        _open.push_back(0);
        continue;
      }
    } else if (first == '[') {
      ++_at;
      if (!_handler.start_array(unknownSize)) return JsonScanOutcome::HandlerStopped;
      if (NextToken() == ']') {
        ++_at;
        if (!_handler.end_array()) return JsonScanOutcome::HandlerStopped;
      } else {
        _open.push_back(1);
        continue;
      }
    } else {
      step = ScanScalar(first);
    }
    if (step == Step::Stopped) return JsonScanOutcome::HandlerStopped;
    if (step == Step::NotRead) return JsonScanOutcome::NotRead;

    // After a value: a separator and the next value, or the end of containers.
    while (true) {
      const char next = NextToken();
      if (_open.empty()) return _at == _end ? JsonScanOutcome::Read : JsonScanOutcome::NotRead;
      const bool inArray = _open.back() != 0;
      if (next == ',') {
        ++_at;
        if (inArray) break;
        if (NextToken() != '"') return JsonScanOutcome::NotRead;
        ++_at;
        if (!ScanString()) return JsonScanOutcome::NotRead;
        if (!TakeKey()) return JsonScanOutcome::HandlerStopped;
        if (NextToken() != ':') return JsonScanOutcome::NotRead;
        ++_at;
        break;
      }
      if (next != (inArray ? ']' : '}')) return JsonScanOutcome::NotRead;
      ++_at;
      _open.pop_back();
      if (!(inArray ? _handler.end_array() : _handler.end_object())) return JsonScanOutcome::HandlerStopped;
    }
  }
}

template <typename Handler>
typename JsonEventScanner<Handler>::Step JsonEventScanner<Handler>::ScanScalar(char first) {
  switch (first) {
    case '"':
      ++_at;
      if (!ScanString()) return Step::NotRead;
      return Took(TakeString());
    case 't':
      return ScanLiteral("true");
    case 'f':
      return ScanLiteral("false");
    case 'n':
      return ScanLiteral("null");
    default:
      if (first == '-' || json_scan_detail::IsDigit(first)) return ScanNumber();
      return Step::NotRead;
  }
}

template <typename Handler>
typename JsonEventScanner<Handler>::Step JsonEventScanner<Handler>::ScanLiteral(std::string_view literal) {
  if (static_cast<std::size_t>(_end - _at) < literal.size() || std::string_view(_at, literal.size()) != literal) {
    return Step::NotRead;
  }
  _at += literal.size();
  if (literal[0] == 'n') return Took(_handler.null());
  return Took(_handler.boolean(literal[0] == 't'));
}

// Numbers as the library classifies them: an integer without fraction or
// exponent that fits the signed (with a minus) or the unsigned 64-bit type
// is an integer; everything else is read as the nearest double.
template <typename Handler>
typename JsonEventScanner<Handler>::Step JsonEventScanner<Handler>::ScanNumber() {
  using json_scan_detail::IsDigit;
  const char* const start = _at;
  const bool negative = *_at == '-';
  if (negative) ++_at;
  const char* const digits = _at;
  if (_at == _end || !IsDigit(*_at)) return Step::NotRead;
  if (*_at == '0') {
    ++_at;
  } else {
    while (_at != _end && IsDigit(*_at)) ++_at;
  }
  const char* const digitsEnd = _at;
  bool integral = true;
  if (_at != _end && *_at == '.') {
    ++_at;
    if (_at == _end || !IsDigit(*_at)) return Step::NotRead;
    while (_at != _end && IsDigit(*_at)) ++_at;
    integral = false;
  }
  if (_at != _end && (*_at == 'e' || *_at == 'E')) {
    ++_at;
    if (_at != _end && (*_at == '+' || *_at == '-')) ++_at;
    if (_at == _end || !IsDigit(*_at)) return Step::NotRead;
    while (_at != _end && IsDigit(*_at)) ++_at;
    integral = false;
  }
  if (integral) {
    std::uint64_t magnitude = 0;
    const auto [end, fault] = std::from_chars(digits, digitsEnd, magnitude);
    if (fault == std::errc{} && end == digitsEnd) {
      constexpr std::uint64_t negativeLimit = std::uint64_t{1} << 63;
      if (!negative) return Took(_handler.number_unsigned(magnitude));
      if (magnitude <= negativeLimit) {
        // Two's complement wrap-around gives -2^63 for the limit itself.
        return Took(_handler.number_integer(static_cast<std::int64_t>(0 - magnitude)));
      }
    } else if (fault != std::errc::result_out_of_range) {
      return Step::NotRead;
    }
  }
  double value = 0.0;
  const auto [end, fault] = std::from_chars(start, _at, value);
  if (fault != std::errc{} || end != _at || !std::isfinite(value)) return Step::NotRead;
  _text.assign(start, _at);
  return Took(_handler.number_float(value, _text));
}

template <typename Handler>
bool JsonEventScanner<Handler>::TakeKey() {
  if constexpr (json_scan_detail::TakesViews<Handler>) {
    return _handler.key_view(_value);
  } else {
    if (_value.data() != _text.data()) _text.assign(_value);
    return _handler.key(_text);
  }
}

template <typename Handler>
bool JsonEventScanner<Handler>::TakeString() {
  if constexpr (json_scan_detail::TakesViews<Handler>) {
    return _handler.string_value_view(_value);
  } else {
    if (_value.data() != _text.data()) _text.assign(_value);
    return _handler.string(_text);
  }
}

template <typename Handler>
void JsonEventScanner<Handler>::SkipPlainBytes() {
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time while eight remain.
    while (_end - _at >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, _at, sizeof word);
      const int plain = json_scan_detail::FirstSpecialByte(word);
      _at += plain;
      if (plain < 8) return;
    }
  }
  while (_at != _end && json_scan_detail::plainStringBytes[static_cast<unsigned char>(*_at)]) ++_at;
}

template <typename Handler>
bool JsonEventScanner<Handler>::ScanString() {
  const char* run = _at;
  SkipPlainBytes();
  if (_at == _end) return false;
  if (*_at == '"') {
    _value = std::string_view(run, static_cast<std::size_t>(_at - run));
    ++_at;
    return true;
  }
  // Escapes or bytes beyond ASCII: the string is built piece by piece.
  _text.assign(run, _at);
  while (true) {
    run = _at;
    SkipPlainBytes();
    _text.append(run, _at);
    if (_at == _end) return false;
    const auto byte = static_cast<unsigned char>(*_at);
    if (byte == '"') {
      ++_at;
      _value = _text;
      return true;
    }
    if (byte == '\\') {
      ++_at;
      if (!ScanEscape()) return false;
    } else if (byte >= 0x80) {
      if (!ScanUtf8Sequence()) return false;
    } else {
      return false;
    }
  }
}

template <typename Handler>
bool JsonEventScanner<Handler>::ScanEscape() {
  if (_at == _end) return false;
  const char escaped = *_at++;
  switch (escaped) {
    case '"':
      _text += '"';
      return true;
    case '\\':
      _text += '\\';
      return true;
    case '/':
      _text += '/';
      return true;
    case 'b':
      _text += '\b';
      return true;
    case 'f':
      _text += '\f';
      return true;
    case 'n':
      _text += '\n';
      return true;
    case 'r':
      _text += '\r';
      return true;
    case 't':
      _text += '\t';
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  unsigned codePoint = 0;
  if (!ReadHexQuad(codePoint)) return false;
  if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;
  if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
    // A high surrogate must be followed by an escaped low one.
    if (_end - _at < 2 || _at[0] != '\\' || _at[1] != 'u') return false;
    _at += 2;
    unsigned low = 0;
    if (!ReadHexQuad(low) || low < 0xDC00 || low > 0xDFFF) return false;
    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
  }
  AppendCodePoint(codePoint);
  return true;
}

template <typename Handler>
bool JsonEventScanner<Handler>::ReadHexQuad(unsigned& value) {
  if (_end - _at < 4) return false;
  value = 0;
  for (int digit = 0; digit < 4; ++digit) {
    const char character = *_at++;
    unsigned nibble = 0;
    if (character >= '0' && character <= '9') {
      nibble = static_cast<unsigned>(character - '0');
    } else if (character >= 'a' && character <= 'f') {
      nibble = static_cast<unsigned>(character - 'a' + 10);
    } else if (character >= 'A' && character <= 'F') {
      nibble = static_cast<unsigned>(character - 'A' + 10);
    } else {
      return false;
    }
    value = value << 4 | nibble;
  }
  return true;
}

template <typename Handler>
void JsonEventScanner<Handler>::AppendCodePoint(unsigned codePoint) {
  if (codePoint < 0x80) {
    _text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    _text += static_cast<char>(0xC0 | (codePoint >> 6));
    _text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    _text += static_cast<char>(0xE0 | (codePoint >> 12));
    _text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    _text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    _text += static_cast<char>(0xF0 | (codePoint >> 18));
    _text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    _text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    _text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// One well-formed UTF-8 sequence of two to four bytes: no overlong form, no
// surrogate, nothing beyond U+10FFFF.
template <typename Handler>
bool JsonEventScanner<Handler>::ScanUtf8Sequence() {
  const auto lead = static_cast<unsigned char>(*_at);
  int length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return false;
  }
  if (_end - _at < length) return false;
  for (int index = 1; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(_at[index]);
    const unsigned char low = index == 1 ? secondLow : 0x80;
    const unsigned char high = index == 1 ? secondHigh : 0xBF;
    if (byte < low || byte > high) return false;
  }
  _text.append(_at, static_cast<std::size_t>(length));
  _at += length;
  return true;
}
