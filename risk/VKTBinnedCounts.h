// Counts of integer values in bins of width 2^level, placed at multiples of
// the width, with the least and greatest value seen. The level is the least
// one at which the values seen fit in kMaxBins bins, so it follows from the
// least and greatest value alone: counts of any split of the same values,
// merged, equal the counts of all of them, whatever the split. A quantile
// read from them lies within half a bin of the true one, and is exact while
// all values are equal or the width is 1.
#pragma once

#include <cstdint>
#include <vector>

class VKTBinnedCounts {
 public:
  static constexpr std::int64_t kMaxBins = 512;

  void Add(std::int64_t value);
  void Merge(const VKTBinnedCounts& other);

  std::uint64_t Count() const { return _count; }
  std::int64_t Least() const { return _least; }
  std::int64_t Greatest() const { return _greatest; }
  int Level() const { return _level; }
  // The width of a bin: 2^Level().
  std::int64_t Width() const { return std::int64_t{1} << _level; }
  // The value of rank ceil(fraction * Count()) (at least 1) in increasing
  // order, as the middle of its bin kept within [Least(), Greatest()].
  std::int64_t Quantile(double fraction) const;

 private:
  static std::int64_t BinOf(std::int64_t value, int level) { return value >> level; }
  // Coarsens to `level`, adding neighbouring bins together.
  void CoarsenTo(int level);
  // The bins cover [_firstBin, _firstBin + size) and take `bin`.
  void Cover(std::int64_t bin);

  std::vector<std::uint32_t> _bins;
  std::int64_t _firstBin = 0;
  std::int64_t _least = 0;
  std::int64_t _greatest = 0;
  std::uint64_t _count = 0;
  int _level = 0;
};
