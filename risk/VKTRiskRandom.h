// The random numbers of a risk run: a counter-based generator (Philox4x32
// with ten rounds) keyed by the run's seed and counted by the sample's index
// and a stream within the sample. Any number is found from (seed, sample,
// stream) alone, so any split of the samples between threads or machines
// draws the same numbers, and no state passes from one draw to the next.
// One block of 128 bits gives the numbers of two neighbouring streams.
#pragma once

#include <array>
#include <cstdint>

class VKTRiskRandom {
 public:
  // The streams of a sample: one per uncertain duration (its index in the
  // run) and one per risk event, apart.
  static constexpr std::uint64_t DurationStream(std::uint64_t index) { return index; }
  static constexpr std::uint64_t EventStream(std::uint64_t index) { return (std::uint64_t{1} << 62) | index; }

  // A number in the open interval (0, 1): a multiple of 2^-53 plus 2^-54.
  static double Uniform(std::uint64_t seed, std::uint64_t sample, std::uint64_t stream) {
    double pair[2];
    UniformPair(seed, sample, stream >> 1, pair);
    return pair[stream & 1];
  }
  // The numbers of the streams 2 * pairIndex and 2 * pairIndex + 1.
  static void UniformPair(std::uint64_t seed, std::uint64_t sample, std::uint64_t pairIndex, double* pair) {
    const std::array<std::uint32_t, 4> block =
        Block({static_cast<std::uint32_t>(sample), static_cast<std::uint32_t>(sample >> 32),
               static_cast<std::uint32_t>(pairIndex), static_cast<std::uint32_t>(pairIndex >> 32)},
              {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)});
    pair[0] = FromBits((std::uint64_t{block[0]} << 32) | block[1]);
    pair[1] = FromBits((std::uint64_t{block[2]} << 32) | block[3]);
  }
  static double FromBits(std::uint64_t bits) { return (static_cast<double>(bits >> 11) + 0.5) * 0x1p-53; }

  // Philox4x32-10 of one counter under one key.
  static std::array<std::uint32_t, 4> Block(std::array<std::uint32_t, 4> counter, std::array<std::uint32_t, 2> key) {
    constexpr std::uint32_t multiplier0 = 0xD2511F53u;
    constexpr std::uint32_t multiplier1 = 0xCD9E8D57u;
    constexpr std::uint32_t weyl0 = 0x9E3779B9u;
    constexpr std::uint32_t weyl1 = 0xBB67AE85u;
    for (int round = 0; round < 10; ++round) {
      const std::uint64_t product0 = std::uint64_t{multiplier0} * counter[0];
      const std::uint64_t product1 = std::uint64_t{multiplier1} * counter[2];
      counter = {static_cast<std::uint32_t>(product1 >> 32) ^ counter[1] ^ key[0], static_cast<std::uint32_t>(product1),
                 static_cast<std::uint32_t>(product0 >> 32) ^ counter[3] ^ key[1],
                 static_cast<std::uint32_t>(product0)};
      key[0] += weyl0;
      key[1] += weyl1;
    }
    return counter;
  }
};
