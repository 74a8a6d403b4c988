#include "ORXUnicodeString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// True when `format` holds exactly one conversion, whose letter is one of
// `letters`, and otherwise only text and "%%".
bool HasOneConversion(const char* format, const char* letters) {
  if (format == nullptr) return false;
  int conversions = 0;
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') continue;
    ++at;
    if (*at == '%') continue;
    while (*at != '\0' && std::strchr("-+ #0", *at) != nullptr) ++at;
    while (*at >= '0' && *at <= '9') ++at;
    if (*at == '.') {
      ++at;
      while (*at >= '0' && *at <= '9') ++at;
    }
    // Refuses "%ld" and "%*d" too: the only argument passed is a plain int or double. The end is
    // tested first because strchr also finds the terminating zero.
    if (*at == '\0' || std::strchr(letters, *at) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

template <class Number>
std::string Format(const char* format, Number value) {
  char buffer[128];
  const int written = std::snprintf(buffer, sizeof buffer, format, value);
  if (written < 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(written) < sizeof buffer ? static_cast<std::size_t>(written)
                                                                               : sizeof buffer - 1);
}

}  // namespace

int ORXUnicodeString::GetLengthInChar() const {
  int count = 0;
  for (const char byte : _text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: C3 A9 counts as one
    // character.
    if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

ORXUnicodeString& ORXUnicodeString::BuildFromNum(int value, const char* format) {
  _text = Format(HasOneConversion(format, "dioxXu") ? format : "%d", value);
  return *this;
}

ORXUnicodeString& ORXUnicodeString::BuildFromNum(double value, const char* format) {
  _text = Format(HasOneConversion(format, "fFeEgGaA") ? format : "%g", value);
  return *this;
}

HRESULT ORXUnicodeString::ConvertToNum(int& value) const {
  value = 0;
  const char* begin = _text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (*begin == '\0') return E_FAIL;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE) return E_FAIL;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return E_FAIL;
  if (parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) return E_FAIL;
  value = static_cast<int>(parsed);
  return S_OK;
}
