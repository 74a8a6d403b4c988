// Counts of integer values in bins of width 2^level, placed at multiples of
// the width, with the least and greatest value seen. The level is the least
// one at which the values seen fit in kMaxBins bins, so it follows from the
// least and greatest value alone: counts of any split of the same values,
// merged, equal the counts of all of them, whatever the split. A quantile
// read from them lies within a bin's width of the true one (half of it but in
// the bins of the least and the greatest value, which answer those), and is
// exact while the width is 1 or the values take at most two bins' worth. The bins live in the object, so
// that a list of counts is one block and adding a value touches two lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class VKTBinnedCounts {
 public:
  static constexpr std::int64_t kMaxBins = 128;

  void Add(std::int64_t value) {
    const std::int64_t index = (value >> _level) - _firstBin;
    if (_count != 0 && index >= 0 && index < kMaxBins) {
      ++_bins[static_cast<std::size_t>(index)];
      ++_count;
      if (value < _least) _least = value;
      if (value > _greatest) _greatest = value;
      return;
    }
    AddOutside(value);
  }
  void Merge(const VKTBinnedCounts& other);

  // The counts as bytes, the bins from the least value's to the greatest's.
  void AppendTo(std::string& bytes) const;
  // Reads what AppendTo wrote at `at`, moving it on; false for bytes that
  // do not hold counts.
  bool ReadFrom(const char*& at, const char* end);

  std::uint64_t Count() const { return _count; }
  std::int64_t Least() const { return _least; }
  std::int64_t Greatest() const { return _greatest; }
  int Level() const { return _level; }
  // The width of a bin: 2^Level().
  std::int64_t Width() const { return std::int64_t{1} << _level; }
  // The value of rank ceil(fraction * Count()) (at least 1) in increasing
  // order: the least or greatest value when it lies in their bin, else the
  // middle of its bin.
  std::int64_t Quantile(double fraction) const;
  // Calls visit(low, count) for every bin from the least value's to the
  // greatest's, low being the least value the bin holds.
  template <typename Visit>
  void ForEachBin(Visit&& visit) const {
    if (_count == 0) return;
    for (std::int64_t bin = _least >> _level; bin <= (_greatest >> _level); ++bin) {
      visit(bin * Width(), _bins[static_cast<std::size_t>(bin - _firstBin)]);
    }
  }

 private:
  // A value outside the bins: the level grows until the values fit, and the
  // bins start at the least one's.
  void AddOutside(std::int64_t value);
  // Moves the counts to `level` with the first bin at the least value's.
  void Place(int level);

  std::array<std::uint32_t, kMaxBins> _bins{};
  std::int64_t _firstBin = 0;
  std::int64_t _least = 0;
  std::int64_t _greatest = 0;
  std::uint64_t _count = 0;
  int _level = 0;
};
