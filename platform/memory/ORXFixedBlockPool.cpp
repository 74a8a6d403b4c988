#include "ORXFixedBlockPool.h"

#include <thread>

#include "ORXAddressPoisoning.h"
#include "ORXSlabSource.h"

namespace {

constexpr std::size_t SlabBytes = ORXSlabSource::SlabBytes;

std::size_t RoundUp(std::size_t bytes, std::size_t alignment) {
  return (bytes + alignment - 1) / alignment * alignment;
}

// Holds a pool's flag for one operation; a second thread waits its turn.
class FlagLock {
 public:
  explicit FlagLock(std::atomic_flag& busy) : _busy(busy) {
    while (_busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  FlagLock(const FlagLock&) = delete;
  FlagLock& operator=(const FlagLock&) = delete;
  ~FlagLock() { _busy.clear(std::memory_order_release); }

 private:
  std::atomic_flag& _busy;
};

}  // namespace

// A block must hold the link of the free list, so it has at least 8 bytes.
ORXFixedBlockPool::ORXFixedBlockPool(std::size_t blockBytes, std::size_t alignment)
    : _blockBytes(RoundUp(blockBytes < sizeof(void*) ? sizeof(void*) : blockBytes,
                          alignment < alignof(void*) ? alignof(void*) : alignment)) {}

ORXFixedBlockPool::~ORXFixedBlockPool() {
  for (char* slab : _slabs) {
    ORX_UNPOISON(slab, SlabBytes);
    ORXSlabSource::Unmap(slab, SlabBytes);
  }
}

void* ORXFixedBlockPool::Allocate() {
  const FlagLock lock(_busy);
  if (void* block = _freeBlocks) {
    ORX_UNPOISON(block, _blockBytes);
    _freeBlocks = *static_cast<void**>(block);
    ++_inUse;
    return block;
  }
  if (static_cast<std::size_t>(_end - _next) < _blockBytes) {
    _slabs.reserve(_slabs.size() + 1);
    char* slab = static_cast<char*>(ORXSlabSource::Map(SlabBytes));
    _slabs.push_back(slab);
    ORX_POISON(slab, SlabBytes);
    _next = slab;
    _end = slab + SlabBytes;
  }
  void* block = _next;
  _next += _blockBytes;
  ORX_UNPOISON(block, _blockBytes);
  ++_inUse;
  return block;
}

void ORXFixedBlockPool::Free(void* block) {
  if (block == nullptr) return;
  const FlagLock lock(_busy);
  *static_cast<void**>(block) = _freeBlocks;
  _freeBlocks = block;
  ORX_POISON(block, _blockBytes);
  --_inUse;
  KeepOneSlabWhenUnused();
}

std::size_t ORXFixedBlockPool::InUse() const {
  const FlagLock lock(_busy);
  return _inUse;
}

std::size_t ORXFixedBlockPool::SlabCount() const {
  const FlagLock lock(_busy);
  return _slabs.size();
}

// With a single slab the free list stays as it is, so that making and
// dropping one block costs nothing more than the list operations.
void ORXFixedBlockPool::KeepOneSlabWhenUnused() {
  if (_inUse != 0 || _slabs.size() <= 1) return;
  for (std::size_t index = 1; index < _slabs.size(); ++index) {
    ORX_UNPOISON(_slabs[index], SlabBytes);
    ORXSlabSource::Unmap(_slabs[index], SlabBytes);
  }
  _slabs.resize(1);
  ORX_POISON(_slabs[0], SlabBytes);
  _freeBlocks = nullptr;
  _next = _slabs[0];
  _end = _slabs[0] + SlabBytes;
}
