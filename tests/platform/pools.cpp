// The slab source, the pools of fixed-size blocks cut from its slabs, and
// class-level allocation from such a pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ORXClassPool.h"
#include "ORXCompiler.h"
#include "ORXFixedBlockPool.h"
#include "ORXHugePageAllocator.h"
#include "ORXSlabSource.h"

#ifdef ORX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

// A huge page, which every slab must fill and be aligned to: 2 MiB.
constexpr std::size_t Slab = 2 * 1024 * 1024;

std::uintptr_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// True when every byte of the block is zero.
bool AllZero(const void* block, std::size_t bytes) {
  const auto* first = static_cast<const unsigned char*>(block);
  return std::all_of(first, first + bytes, [](unsigned char byte) { return byte == 0; });
}

// True when the mapping that holds `block` is marked for huge pages.
bool AdvisedForHugePages(const void* block) {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= Address(block) && Address(block) < end;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line.find(" hg") != std::string::npos;
  }
  return false;
}

}  // namespace

// Blocks of any size start on a slab boundary, read as zero and can be
// written to their last byte; two blocks alive at once do not overlap.
TEST(SlabSource, BlocksAreAlignedZeroFilledAndWritableToTheirEnd) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, Slab - 1, Slab, Slab + 1, 3 * Slab + 5}) {
    SCOPED_TRACE(bytes);
    void* block = ORXSlabSource::Map(bytes);
    void* other = ORXSlabSource::Map(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Address(block) % Slab, 0u);
    EXPECT_TRUE(AllZero(block, bytes));
    std::memset(block, 0xAB, bytes);
    std::memset(other, 0xCD, bytes);
    EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0xAB);
    EXPECT_EQ(static_cast<unsigned char*>(block)[0], 0xAB);
    ORXSlabSource::Unmap(block, bytes);
    ORXSlabSource::Unmap(other, bytes);
  }
  ORXSlabSource::Unmap(nullptr, Slab);
  EXPECT_THROW(ORXSlabSource::Map(std::numeric_limits<std::size_t>::max()), std::bad_alloc);
}

// While the process holds few blocks they stay on small pages, so that a
// small model touches only what it uses; past the threshold they are marked
// for huge pages.
TEST(SlabSource, AsksForHugePagesOnlyPastTheThreshold) {
  if (!ORXSlabSource::FromSystem || !std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "the blocks do not come from the system's huge pages";
  if (ORXSlabSource::MappedBytes() + Slab <= ORXSlabSource::HugePageThreshold) {
    void* small = ORXSlabSource::Map(Slab);
    EXPECT_FALSE(AdvisedForHugePages(small));
    ORXSlabSource::Unmap(small, Slab);
  }
  const std::size_t largeBytes = ORXSlabSource::HugePageThreshold + Slab;
  void* large = ORXSlabSource::Map(largeBytes);
  EXPECT_TRUE(AdvisedForHugePages(large));
  ORXSlabSource::Unmap(large, largeBytes);
}

// The block size is rounded up to the alignment (and to the 8 bytes of the
// free list's link); each block is aligned and disjoint from the others,
// and the block freed last is the next one handed out.
TEST(FixedBlockPool, BlocksAreAlignedDisjointAndTheLastFreedComesBackFirst) {
  struct Case {
    std::size_t bytes;
    std::size_t alignment;
    std::size_t blockBytes;
  };
  for (const Case& shape : {Case{1, 8, 8}, Case{24, 8, 24}, Case{20, 16, 32}, Case{264, 8, 264}, Case{100, 64, 128}}) {
    SCOPED_TRACE(shape.bytes);
    ORXFixedBlockPool pool(shape.bytes, shape.alignment);
    EXPECT_EQ(pool.BlockBytes(), shape.blockBytes);
    std::vector<char*> blocks;
    for (int index = 0; index < 5; ++index) {
      auto* block = static_cast<char*>(pool.Allocate());
      EXPECT_EQ(Address(block) % shape.alignment, 0u);
      std::memset(block, index, shape.bytes);
      blocks.push_back(block);
    }
    std::vector<char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t index = 1; index < sorted.size(); ++index)
      EXPECT_GE(sorted[index] - sorted[index - 1], static_cast<std::ptrdiff_t>(shape.blockBytes));
    for (int index = 0; index < 5; ++index) EXPECT_EQ(blocks[static_cast<std::size_t>(index)][shape.bytes - 1], index);
    EXPECT_EQ(pool.InUse(), 5u);

    pool.Free(blocks[1]);
    pool.Free(blocks[3]);
    EXPECT_EQ(pool.Allocate(), blocks[3]);
    EXPECT_EQ(pool.Allocate(), blocks[1]);
    for (char* block : blocks) pool.Free(block);
    pool.Free(nullptr);
    EXPECT_EQ(pool.InUse(), 0u);
  }
}

// A pool grows by whole slabs; once every block is back it keeps one slab
// and starts cutting it afresh, and making and dropping one block in a loop
// keeps that slab instead of mapping one each time.
TEST(FixedBlockPool, KeepsOneSlabOnceEveryBlockIsBack) {
  constexpr std::size_t blockBytes = 4096;
  constexpr std::size_t perSlab = Slab / blockBytes;
  ORXFixedBlockPool pool(blockBytes, 4096);
  std::vector<void*> blocks;
  std::set<std::uintptr_t> slabs;
  for (std::size_t index = 0; index < 2 * perSlab + 1; ++index) {
    blocks.push_back(pool.Allocate());
    slabs.insert(Address(blocks.back()) / Slab);
  }
  EXPECT_EQ(pool.SlabCount(), 3u);
  EXPECT_EQ(slabs.size(), 3u);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());

  for (void* block : blocks) pool.Free(block);
  EXPECT_EQ(pool.InUse(), 0u);
  EXPECT_EQ(pool.SlabCount(), 1u);

  void* first = pool.Allocate();
  EXPECT_EQ(Address(first) % Slab, 0u);
  pool.Free(first);
  for (int round = 0; round < 1000; ++round) {
    void* block = pool.Allocate();
    ASSERT_EQ(block, first);
    pool.Free(block);
  }
  EXPECT_EQ(pool.SlabCount(), 1u);
}

// Threads that share a pool never get the same block at once: each marks
// its blocks and finds the marks unchanged before it gives them back.
TEST(FixedBlockPool, ThreadsSharingAPoolGetBlocksOfTheirOwn) {
  ORXFixedBlockPool pool(32, 16);
  std::vector<std::thread> threads;
  std::vector<int> clashes(4, 0);
  for (int thread = 0; thread < 4; ++thread) {
    threads.emplace_back([&pool, &clashes, thread] {
      std::vector<int*> held;
      for (int round = 0; round < 20000; ++round) {
        auto* block = static_cast<int*>(pool.Allocate());
        *block = thread;
        held.push_back(block);
        if (held.size() == 64) {
          for (int* mine : held) {
            if (*mine != thread) ++clashes[static_cast<std::size_t>(thread)];
            pool.Free(mine);
          }
          held.clear();
        }
      }
      for (int* mine : held) pool.Free(mine);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(clashes, std::vector<int>(4, 0));
  EXPECT_EQ(pool.InUse(), 0u);
}

#ifdef ORX_ADDRESS_SANITIZER
// Under the address sanitizer a freed block is poisoned until it is handed
// out again, so that a use after free in pooled memory is reported.
TEST(FixedBlockPool, FreedBlocksArePoisonedUnderTheAddressSanitizer) {
  ORXFixedBlockPool pool(48, 16);
  void* kept = pool.Allocate();
  void* freed = pool.Allocate();
  pool.Free(freed);
  EXPECT_TRUE(__asan_address_is_poisoned(freed));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(freed) + 47));
  EXPECT_FALSE(__asan_address_is_poisoned(kept));
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(kept) + 47));
  EXPECT_EQ(pool.Allocate(), freed);
  EXPECT_FALSE(__asan_address_is_poisoned(freed));
  pool.Free(freed);
  pool.Free(kept);
}
#endif

namespace {

// A class allocated from its own pool, and a larger class derived from it.
class PooledProbe {
 public:
  virtual ~PooledProbe() = default;
  static void* operator new(std::size_t size) { return ORXClassPool<PooledProbe>::Allocate(size); }
  static void operator delete(void* memory, std::size_t size) { ORXClassPool<PooledProbe>::Free(memory, size); }
  std::uint64_t value = 7;
};

class DerivedProbe : public PooledProbe {
 public:
  std::uint64_t more[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

}  // namespace

// Objects of the class itself come from the pool, those of a derived class
// from operator new, and each goes back where it came from when deleted
// through the base.
TEST(ClassPool, OnlyObjectsOfTheClassItselfArePooled) {
  const std::size_t before = ORXClassPool<PooledProbe>::InUse();
  std::vector<PooledProbe*> objects;
  for (int index = 0; index < 6; ++index) {
    objects.push_back(index % 2 == 0 ? new PooledProbe() : new DerivedProbe());
  }
  EXPECT_EQ(ORXClassPool<PooledProbe>::InUse(), before + 3);
  EXPECT_EQ(static_cast<DerivedProbe*>(objects[1])->more[7], 8u);
  for (PooledProbe* object : objects) delete object;
  EXPECT_EQ(ORXClassPool<PooledProbe>::InUse(), before);
}

// The sanitizer build runs the same pool: a pooled object read after its
// delete is reported.
TEST(ClassPoolDeathTest, AUseAfterFreeOfAPooledObjectIsReported) {
#ifndef ORX_ADDRESS_SANITIZER
  GTEST_SKIP() << "only the address sanitizer sees uses of poisoned memory";
#else
  auto* probe = new PooledProbe();
  const volatile std::uint64_t* value = &probe->value;
  delete probe;
  EXPECT_DEATH((void)*value, "use-after-poison");
#endif
}

// A mapped block's bytes past the size asked for are poisoned, up to its
// last page.
TEST(SlabSource, BytesPastTheBlockArePoisonedUnderTheAddressSanitizer) {
#ifndef ORX_ADDRESS_SANITIZER
  GTEST_SKIP() << "only the address sanitizer keeps poisoned memory";
#else
  const std::size_t bytes = Slab + 100;
  char* block = static_cast<char*>(ORXSlabSource::Map(bytes));
  EXPECT_FALSE(__asan_address_is_poisoned(block + bytes - 1));
  EXPECT_TRUE(__asan_address_is_poisoned(block + bytes));
  EXPECT_TRUE(__asan_address_is_poisoned(block + Slab + 4095));
  ORXSlabSource::Unmap(block, bytes);
#endif
}

// Large arrays come from the slab source, small ones from operator new;
// both grow and keep their values.
TEST(HugePageAllocator, VectorsOfEverySizeKeepTheirValuesAsTheyGrow) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, Slab / 8, 3 * Slab / 8 + 1}) {
    SCOPED_TRACE(count);
    std::vector<std::uint64_t, ORXHugePageAllocator<std::uint64_t>> values;
    for (std::size_t index = 0; index < count; ++index) values.push_back(index * 3);
    EXPECT_EQ(values.front(), 0u);
    EXPECT_EQ(values.back(), (count - 1) * 3);
    EXPECT_EQ(values[count / 2], count / 2 * 3);
  }
}
