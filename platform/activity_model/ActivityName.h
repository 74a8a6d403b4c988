// The name of a reference activity in 16 bytes: a name of up to 15 bytes is
// held in place, a longer one in a block of its own. A model holds millions
// of names, nearly all of them short.
#pragma once

#include <cstddef>
#include <string_view>

class ActivityName {
 public:
  explicit ActivityName(std::string_view text);
  ActivityName(const ActivityName&) = delete;
  ActivityName& operator=(const ActivityName&) = delete;
  ~ActivityName();

  std::string_view View() const;

 private:
  static constexpr std::size_t InlineBytes = 15;
  // In the last byte: InlineBytes minus the length of a name held in place
  // (0 for a name of 15 bytes), or this mark for a name in a block.
  static constexpr unsigned char BlockMark = 0xFF;

  bool InBlock() const { return _bytes[InlineBytes] == BlockMark; }
  // The block of a long name, whose address the first 8 bytes hold.
  const char* Block() const;

  alignas(8) unsigned char _bytes[InlineBytes + 1];
};
