// A text file seen as numbered lines of whitespace-separated words, for the
// readers of line-based project formats.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class NumberedText {
 public:
  // Splits `text` at line feeds; a carriage return before one is dropped.
  explicit NumberedText(const std::string& text);

  std::size_t LineCount() const { return _lines.size(); }
  // The line of that number, 1 to LineCount().
  const std::string& Line(std::size_t number) const { return _lines[number - 1]; }
  // The words of the line of that number.
  std::vector<std::string> Words(std::size_t number) const;
  // The number of the first line from `first` on that holds a word, or 0.
  std::size_t NextNonBlankLine(std::size_t first) const;

  // Reads a whole word as a decimal integer.
  static bool ReadInteger(const std::string& word, long long& value);

 private:
  std::vector<std::string> _lines;
};
