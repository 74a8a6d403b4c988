/*
 * Keeps a fixed number of counts over a range of integers that may grow, by doubling the width of
 * the bins when the values no longer fit. Adding and merging both find the needed level with
 * LevelFor and let Place move the counts there. Place takes its first bin from _least, so the
 * extremes must be updated before it is called. AppendTo and ReadFrom carry the occupied bins as
 * raw memory, in the byte order of the machine.
 */
#include "risk/VKTBinnedCounts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The least level from `from` on at which [least, greatest] spans at most
// kMaxBins bins.
int LevelFor(std::int64_t least, std::int64_t greatest, int from) {
  // For values from 0 to 200, level 0 needs 201 bins and level 1 needs 101, so the level becomes
  // 1.
  int level = from;
  while (level < 62 && (greatest >> level) - (least >> level) + 1 > VKTBinnedCounts::kMaxBins) ++level;
  return level;
}

}  // namespace

void VKTBinnedCounts::Place(int level) {
  std::array<std::uint32_t, kMaxBins> placed{};
  const std::int64_t first = _least >> level;
  for (std::size_t index = 0; index < _bins.size(); ++index) {
    if (_bins[index] == 0) continue;
    // Bin numbers are multiples of the width, so a shift merges whole bins. Going from level 0 to
    // 2 with least value 5, the count of value 8 moves to bin 2, and to slot 1 as the first bin is
    // 1.
    const std::int64_t bin = (_firstBin + static_cast<std::int64_t>(index)) >> (level - _level);
    placed[static_cast<std::size_t>(bin - first)] += _bins[index];
  }
  _bins = placed;
  _firstBin = first;
  _level = level;
}

void VKTBinnedCounts::AddOutside(std::int64_t value) {
  if (_count == 0) {
    _least = value;
    _greatest = value;
    _level = 0;
    _firstBin = value;
  } else {
    _least = std::min(_least, value);
    _greatest = std::max(_greatest, value);
    Place(LevelFor(_least, _greatest, _level));
  }
  ++_bins[static_cast<std::size_t>((value >> _level) - _firstBin)];
  ++_count;
}

void VKTBinnedCounts::Merge(const VKTBinnedCounts& other) {
  // An empty object holds 0 as both extremes, which would wrongly widen the range if merged.
  if (other._count == 0) return;
  if (_count == 0) {
    *this = other;
    return;
  }
  VKTBinnedCounts placed = other;
  _least = std::min(_least, other._least);
  _greatest = std::max(_greatest, other._greatest);
  // With the same least value and level, Place gives both objects the same first bin, so their
  // slots can be added one to one.
  placed._least = _least;
  // Counts can be made coarser but not split again, so the search starts at the coarser of the two
  // levels.
  const int level = LevelFor(_least, _greatest, std::max(_level, other._level));
  Place(level);
  placed.Place(level);
  for (std::size_t index = 0; index < _bins.size(); ++index) _bins[index] += placed._bins[index];
  _count += other._count;
}

std::int64_t VKTBinnedCounts::Quantile(double fraction) const {
  if (_count == 0) return 0;
  if (_least == _greatest) return _least;
  const auto rank =
      std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(_count))));
  std::uint64_t seen = 0;
  for (std::size_t index = 0; index < _bins.size(); ++index) {
    seen += _bins[index];
    if (seen < rank) continue;
    // The bins of the least and the greatest value answer those values.
    const std::int64_t bin = _firstBin + static_cast<std::int64_t>(index);
    if (bin == (_least >> _level)) return _least;
    if (bin == (_greatest >> _level)) return _greatest;
    // At level 2, bin 3 holds 12 to 15 and answers 12 + 3 / 2 = 13.
    return bin * Width() + (Width() - 1) / 2;
  }
  return _greatest;
}

void VKTBinnedCounts::AppendTo(std::string& bytes) const {
  const auto put = [&bytes](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof(value)); };
  put(_count);
  if (_count == 0) return;
  put(_least);
  put(_greatest);
  put(_firstBin);
  put(_level);
  const std::int64_t low = (_least >> _level) - _firstBin;
  const std::int64_t high = (_greatest >> _level) - _firstBin;
  bytes.append(reinterpret_cast<const char*>(&_bins[static_cast<std::size_t>(low)]),
               static_cast<std::size_t>(high - low + 1) * sizeof(_bins[0]));
}

bool VKTBinnedCounts::ReadFrom(const char*& at, const char* end) {
  const auto take = [&at, end](auto& value) {
    if (end - at < static_cast<std::ptrdiff_t>(sizeof(value))) return false;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return true;
  };
  *this = VKTBinnedCounts();
  if (!take(_count)) return false;
  if (_count == 0) return true;
  if (!take(_least) || !take(_greatest) || !take(_firstBin) || !take(_level)) return false;
  // Values far inside the range of 64 bits, so that no difference of them,
  // here or in a merge, overflows.
  constexpr std::int64_t kLargest = std::int64_t{1} << 60;
  if (_level < 0 || _level > 60 || _least > _greatest || _least < -kLargest || _greatest > kLargest ||
      _firstBin < -kLargest || _firstBin > kLargest) {
    return false;
  }
  const std::int64_t low = (_least >> _level) - _firstBin;
  const std::int64_t high = (_greatest >> _level) - _firstBin;
  // Checked before the copy below, which would otherwise write outside the bins.
  if (low < 0 || high >= kMaxBins) return false;
  const auto size = static_cast<std::size_t>(high - low + 1) * sizeof(_bins[0]);
  if (static_cast<std::size_t>(end - at) < size) return false;
  std::memcpy(&_bins[static_cast<std::size_t>(low)], at, size);
  at += size;
  std::uint64_t total = 0;
  for (const std::uint32_t bin : _bins) total += bin;
  // The bins must add up to the stored count, since Quantile ranks by that count.
  return total == _count;
}
