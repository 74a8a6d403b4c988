#include "NumberedText.h"

#include <charconv>

namespace {

// Blanks between words; a carriage return counts as one.
bool IsBlank(char character) {
  return character == ' ' || character == '\t' || character == '\r' || character == '\f' || character == '\v';
}

}  // namespace

// Splits at line feeds; a text without a final line feed still ends with its
// last line.
NumberedText::NumberedText(const std::string& text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::size_t lineEnd = end;
    if (lineEnd > begin && text[lineEnd - 1] == '\r') --lineEnd;
    _lines.push_back(text.substr(begin, lineEnd - begin));
    begin = end + 1;
  }
}

// Words are separated by blanks and tabs.
std::vector<std::string> NumberedText::Words(std::size_t number) const {
  std::vector<std::string> words;
  const std::string& line = Line(number);
  std::size_t index = 0;
  while (index < line.size()) {
    while (index < line.size() && IsBlank(line[index])) ++index;
    const std::size_t begin = index;
    while (index < line.size() && !IsBlank(line[index])) ++index;
    if (index > begin) words.push_back(line.substr(begin, index - begin));
  }
  return words;
}

std::size_t NumberedText::NextNonBlankLine(std::size_t first) const {
  for (std::size_t number = first; number <= LineCount(); ++number) {
    if (!Words(number).empty()) return number;
  }
  return 0;
}

// The whole word must be the number: "12x" and "" are refused.
bool NumberedText::ReadInteger(const std::string& word, long long& value) {
  const char* begin = word.data();
  const char* end = begin + word.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end && begin != end;
}
