/*
 * Packs a name and its length into 16 bytes, or into a heap block whose address those bytes hold,
 * with the last byte telling the two forms apart.
 */
#include "ActivityName.h"

#include <cstring>

// A long name's block holds its length, then its text.
ActivityName::ActivityName(std::string_view text) {
  std::memset(_bytes, 0, sizeof(_bytes));
  if (text.size() <= InlineBytes) {
    std::memcpy(_bytes, text.data(), text.size());
    // "Phase" stores 15 - 5 = 10 here, and View gets 5 back as 15 - 10. The values run from 0 to
    // 15, so none can equal BlockMark.
    _bytes[InlineBytes] = static_cast<unsigned char>(InlineBytes - text.size());
    return;
  }
  const std::size_t length = text.size();
  char* block = new char[sizeof(length) + length];
  std::memcpy(block, &length, sizeof(length));
  std::memcpy(block + sizeof(length), text.data(), length);
  std::memcpy(_bytes, &block, sizeof(block));
  _bytes[InlineBytes] = BlockMark;
}

ActivityName::~ActivityName() {
  if (InBlock()) delete[] Block();
}

const char* ActivityName::Block() const {
  const char* block = nullptr;
  std::memcpy(&block, _bytes, sizeof(block));
  return block;
}

std::string_view ActivityName::View() const {
  if (!InBlock()) return {reinterpret_cast<const char*>(_bytes), InlineBytes - _bytes[InlineBytes]};
  const char* block = Block();
  std::size_t length = 0;
  std::memcpy(&length, block, sizeof(length));
  return {block + sizeof(length), length};
}
