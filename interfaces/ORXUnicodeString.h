// Strings of the platform: 8-bit text (UTF-8) in and out.
#pragma once

#include <string>

#include "ORXResult.h"

class ORXUnicodeString {
 public:
  ORXUnicodeString() = default;
  ORXUnicodeString(const char* text) : _text(text != nullptr ? text : "") {}
  ORXUnicodeString(std::string text) : _text(std::move(text)) {}

  // The text as a NUL-terminated 8-bit string; valid until the next change.
  const char* ConvertToChar() const { return _text.c_str(); }
  const std::string& Text() const { return _text; }

  // Number of characters (UTF-8 code points) and of bytes.
  int GetLengthInChar() const;
  int GetLengthInByte() const { return static_cast<int>(_text.size()); }
  bool IsEmpty() const { return _text.empty(); }

  // Replaces the text by `value` formatted with a printf format holding one
  // conversion of the matching kind (%d-like for int, %g-like for double);
  // any other format falls back to "%d" or "%g".
  ORXUnicodeString& BuildFromNum(int value, const char* format = "%d");
  ORXUnicodeString& BuildFromNum(double value, const char* format = "%g");
  // Reads the whole text (surrounding blanks allowed) as a decimal int:
  // S_OK, or E_FAIL with `value` set to 0.
  HRESULT ConvertToNum(int& value) const;

  ORXUnicodeString& operator+=(const ORXUnicodeString& other) {
    _text += other._text;
    return *this;
  }
  friend ORXUnicodeString operator+(ORXUnicodeString a, const ORXUnicodeString& b) {
    a += b;
    return a;
  }
  friend bool operator==(const ORXUnicodeString& a, const ORXUnicodeString& b) { return a._text == b._text; }
  friend bool operator<(const ORXUnicodeString& a, const ORXUnicodeString& b) { return a._text < b._text; }

 private:
  std::string _text;
};

// The platform's plain 8-bit string; it behaves as ORXUnicodeString.
class ORXString : public ORXUnicodeString {
 public:
  using ORXUnicodeString::ORXUnicodeString;
  ORXString(const ORXUnicodeString& text) : ORXUnicodeString(text) {}
};
