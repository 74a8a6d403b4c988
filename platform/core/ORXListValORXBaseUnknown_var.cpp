#include "ORXListValORXBaseUnknown_var.h"

#include <new>
#include <utility>

#include "ORXSmallBlocks.h"

namespace {

constexpr std::size_t HeaderBytes = 8;
constexpr std::size_t EntryBytes = sizeof(ORXBaseUnknown_var);
static_assert(EntryBytes == 8 && alignof(ORXBaseUnknown_var) <= 8);

// The block size for `capacity` entries; small blocks are filled up to
// their size class.
std::size_t BlockBytes(std::size_t capacity) { return HeaderBytes + capacity * EntryBytes; }
std::size_t RoundedBlockBytes(std::size_t capacity) { return ORXHeldBlockBytes(BlockBytes(capacity)); }

}  // namespace

ORXListValORXBaseUnknown_var::ORXListValORXBaseUnknown_var(const ORXListValORXBaseUnknown_var& other) {
  const int count = other.Size();
  if (count == 0) return;
  Regrow(static_cast<std::size_t>(count));
  for (const ORXBaseUnknown_var& item : other) {
    new (Items(_block) + _block->size) ORXBaseUnknown_var(item);
    ++_block->size;
  }
}

ORXListValORXBaseUnknown_var& ORXListValORXBaseUnknown_var::operator=(const ORXListValORXBaseUnknown_var& other) {
  if (&other == this) return *this;
  ORXListValORXBaseUnknown_var copy(other);
  std::swap(_block, copy._block);
  return *this;
}

// The old entries are released only after the list holds the new ones.
ORXListValORXBaseUnknown_var& ORXListValORXBaseUnknown_var::operator=(ORXListValORXBaseUnknown_var&& other) noexcept {
  ORXListValORXBaseUnknown_var taken(std::move(other));
  std::swap(_block, taken._block);
  return *this;
}

// A release that reads this list while it dies finds it empty.
ORXListValORXBaseUnknown_var::~ORXListValORXBaseUnknown_var() { FreeBlock(std::exchange(_block, nullptr)); }

const ORXBaseUnknown_var& ORXListValORXBaseUnknown_var::operator[](int position) const {
  static const ORXBaseUnknown_var nullHandle;
  if (position < 1 || position > Size()) return nullHandle;
  return Items(_block)[position - 1];
}

// The capacity doubles, so that appending stays cheap for long lists. The
// new handle is made before the block may move, since `item` may be one of
// the entries.
void ORXListValORXBaseUnknown_var::Append(const ORXBaseUnknown_var& item) {
  ORXBaseUnknown_var added(item);
  const std::size_t count = static_cast<std::size_t>(Size());
  if (_block == nullptr || count == _block->capacity) Regrow(count == 0 ? 1 : 2 * count);
  new (Items(_block) + count) ORXBaseUnknown_var(std::move(added));
  ++_block->size;
}

void ORXListValORXBaseUnknown_var::RemoveAll() {
  if (_block == nullptr) return;
  // Each release may run code that reads this list, so the list is empty
  // before the first one.
  const std::uint32_t count = _block->size;
  _block->size = 0;
  ORXBaseUnknown_var* items = Items(_block);
  for (std::uint32_t index = 0; index < count; ++index) items[index].~ORXBaseUnknown_var();
}

void ORXListValORXBaseUnknown_var::Reserve(int count) {
  if (count > 0 && (_block == nullptr || static_cast<std::uint32_t>(count) > _block->capacity))
    Regrow(static_cast<std::size_t>(count));
}

void ORXListValORXBaseUnknown_var::Regrow(std::size_t capacity) {
  const std::size_t bytes = RoundedBlockBytes(capacity);
  auto* grown = static_cast<Block*>(ORXAllocateBlock(bytes));
  grown->size = 0;
  grown->capacity = static_cast<std::uint32_t>((bytes - HeaderBytes) / EntryBytes);
  if (_block != nullptr) {
    ORXBaseUnknown_var* items = Items(_block);
    for (std::uint32_t index = 0; index < _block->size; ++index) {
      new (Items(grown) + index) ORXBaseUnknown_var(std::move(items[index]));
      items[index].~ORXBaseUnknown_var();
    }
    grown->size = _block->size;
    _block->size = 0;
    FreeBlock(_block);
  }
  _block = grown;
}

void ORXListValORXBaseUnknown_var::FreeBlock(Block* block) {
  if (block == nullptr) return;
  const std::uint32_t count = block->size;
  block->size = 0;
  ORXBaseUnknown_var* items = Items(block);
  for (std::uint32_t index = 0; index < count; ++index) items[index].~ORXBaseUnknown_var();
  ORXFreeBlock(block, RoundedBlockBytes(block->capacity));
}
