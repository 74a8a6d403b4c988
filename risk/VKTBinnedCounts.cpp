#include "risk/VKTBinnedCounts.h"

#include <algorithm>
#include <cmath>

namespace {

// The least level at which [least, greatest] spans at most kMaxBins bins.
int LevelFor(std::int64_t least, std::int64_t greatest, int from) {
  int level = from;
  while (level < 62 && (greatest >> level) - (least >> level) + 1 > VKTBinnedCounts::kMaxBins) ++level;
  return level;
}

}  // namespace

void VKTBinnedCounts::CoarsenTo(int level) {
  if (level <= _level) return;
  if (_bins.empty()) {
    _level = level;
    return;
  }
  const std::int64_t first = _firstBin >> (level - _level);
  const std::int64_t last = (_firstBin + static_cast<std::int64_t>(_bins.size()) - 1) >> (level - _level);
  std::vector<std::uint32_t> coarse(static_cast<std::size_t>(last - first + 1), 0);
  for (std::size_t index = 0; index < _bins.size(); ++index) {
    coarse[static_cast<std::size_t>(((_firstBin + static_cast<std::int64_t>(index)) >> (level - _level)) - first)] +=
        _bins[index];
  }
  _bins.swap(coarse);
  _firstBin = first;
  _level = level;
}

void VKTBinnedCounts::Cover(std::int64_t bin) {
  if (_bins.empty()) {
    _bins.assign(1, 0);
    _firstBin = bin;
    return;
  }
  const std::int64_t last = _firstBin + static_cast<std::int64_t>(_bins.size()) - 1;
  if (bin < _firstBin) {
    _bins.insert(_bins.begin(), static_cast<std::size_t>(_firstBin - bin), 0);
    _firstBin = bin;
  } else if (bin > last) {
    _bins.resize(_bins.size() + static_cast<std::size_t>(bin - last), 0);
  }
}

void VKTBinnedCounts::Add(std::int64_t value) {
  if (_count == 0) {
    _least = value;
    _greatest = value;
  } else {
    _least = std::min(_least, value);
    _greatest = std::max(_greatest, value);
  }
  ++_count;
  CoarsenTo(LevelFor(_least, _greatest, _level));
  const std::int64_t bin = BinOf(value, _level);
  Cover(bin);
  ++_bins[static_cast<std::size_t>(bin - _firstBin)];
}

void VKTBinnedCounts::Merge(const VKTBinnedCounts& other) {
  if (other._count == 0) return;
  if (_count == 0) {
    *this = other;
    return;
  }
  _least = std::min(_least, other._least);
  _greatest = std::max(_greatest, other._greatest);
  _count += other._count;
  const int level = LevelFor(_least, _greatest, std::max(_level, other._level));
  CoarsenTo(level);
  VKTBinnedCounts coarse = other;
  coarse.CoarsenTo(level);
  Cover(coarse._firstBin);
  Cover(coarse._firstBin + static_cast<std::int64_t>(coarse._bins.size()) - 1);
  for (std::size_t index = 0; index < coarse._bins.size(); ++index) {
    _bins[static_cast<std::size_t>(coarse._firstBin - _firstBin) + index] += coarse._bins[index];
  }
}

std::int64_t VKTBinnedCounts::Quantile(double fraction) const {
  if (_count == 0) return 0;
  if (_least == _greatest) return _least;
  const auto rank = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(_count))));
  std::uint64_t seen = 0;
  for (std::size_t index = 0; index < _bins.size(); ++index) {
    seen += _bins[index];
    if (seen < rank) continue;
    const std::int64_t low = (_firstBin + static_cast<std::int64_t>(index)) * Width();
    const std::int64_t middle = low + (Width() - 1) / 2;
    return std::clamp(middle, _least, _greatest);
  }
  return _greatest;
}
