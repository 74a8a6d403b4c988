/*
 * Holds the figures of a range of samples, adds those of two ranges together and carries them
 * through a byte string. Serialize and Deserialize must name the same fields in the same order,
 * because the bytes carry no field names. Deserialize checks sizes while it reads and then has
 * Plausible check the values, so that a partial it accepts can be indexed and merged.
 */
#include "risk/VKTRiskPartial.h"

#include <cstring>
#include <optional>

namespace {

// The first bytes of a partial, with the version of its layout.
constexpr char kMagic[8] = {'V', 'K', 'T', 'R', 'S', 'K', '0', '1'};

// Copies the value's memory as it stands, so the bytes depend on the byte order and type sizes of
// the machine that writes them.
void Put(std::string& bytes, const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); }

template <typename Value>
void PutValue(std::string& bytes, const Value& value) {
  Put(bytes, &value, sizeof(value));
}

// A 64-bit element count, then the elements without gaps, which is what Reader::Vector expects.
template <typename Value>
void PutVector(std::string& bytes, const std::vector<Value>& values) {
  PutValue(bytes, static_cast<std::uint64_t>(values.size()));
  if (!values.empty()) Put(bytes, values.data(), values.size() * sizeof(Value));
}

// A cursor over the bytes from at to end. Value moves it only when it succeeds; a Vector that
// fails may already have passed the count, so reading must stop at the first false.
struct Reader {
  const char* at;
  const char* end;

  template <typename Scalar>
  bool Value(Scalar& value) {
    // Compares what is left instead of forming at + sizeof(value), which could point beyond the
    // buffer.
    if (end - at < static_cast<std::ptrdiff_t>(sizeof(value))) return false;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return true;
  }
  // A vector whose size must be `expected` when there is one.
  template <typename Element>
  bool Vector(std::vector<Element>& values, std::optional<std::uint64_t> expected) {
    std::uint64_t size = 0;
    if (!Value(size) || (expected && size != *expected)) return false;
    // Checked before the resize, so a wrong count cannot ask for huge memory, and by division,
    // since size * sizeof(Element) could wrap. With 20 bytes left and 8-byte elements, a size of 2
    // passes and 3 fails.
    if (size > static_cast<std::uint64_t>(end - at) / sizeof(Element)) return false;
    values.resize(static_cast<std::size_t>(size));
    if (size != 0) std::memcpy(values.data(), at, values.size() * sizeof(Element));
    at += values.size() * sizeof(Element);
    return true;
  }
};

// Whether the figures could come from the samples of the partial's range:
// counts within the range, finishes and sums within what the solver's values
// give (2^50 steps), so that merging them cannot overflow.
bool Plausible(const VKTRiskPartial& partial) {
  constexpr std::int64_t kLargest = std::int64_t{1} << 50;
  const std::int64_t range = partial.end - partial.first;
  const auto counted = [range](std::int64_t count) { return count >= 0 && count <= range; };
  // A firstFailed of -1 means that no sample failed; otherwise it is a sample index of the run,
  // not an offset into the range.
  if (!counted(partial.failed) ||
      (partial.firstFailed != -1 && (partial.firstFailed < partial.first || partial.firstFailed >= partial.end))) {
    return false;
  }
  for (const std::int64_t occurrences : partial.eventOccurrences) {
    if (!counted(occurrences)) return false;
  }
  using WideSum = VKTRiskPartial::WideSum;
  // Each finish is at most 2^50 in size, so a range of 1000 samples may sum to 1000 * 2^50 either
  // way. The squares get 2^100 per sample, which reaches 2^126 at 2^26 samples; from there on the
  // fixed bound just below 2^126 applies.
  const WideSum sumBound = static_cast<WideSum>(range) * kLargest;
  // Beyond 2^26 samples the bound of the squares would not fit its type.
  const WideSum squareBound =
      range < (std::int64_t{1} << 26) ? sumBound * kLargest : static_cast<WideSum>(INT64_MAX) << 63;
  for (std::size_t i = 0; i < partial.counts.size(); ++i) {
    if (!counted(static_cast<std::int64_t>(partial.counts[i].start.Count())) ||
        !counted(static_cast<std::int64_t>(partial.counts[i].finish.Count())) || !counted(partial.critical[i]) ||
        partial.finishSums[i] < -sumBound || partial.finishSums[i] > sumBound || partial.finishSquares[i] < 0 ||
        partial.finishSquares[i] > squareBound) {
      return false;
    }
  }
  for (const std::int64_t finish : partial.planFinishes) {
    if (finish < -kLargest || finish > kLargest) return false;
  }
  return true;
}

}  // namespace

// Zeroes the figures held per position and per event. The range, the failure figures and the
// vectors held per sample stay as they are.
void VKTRiskPartial::Size(std::size_t positions, std::size_t events) {
  counts.assign(positions, TimeCounts());
  critical.assign(positions, 0);
  finishSums.assign(positions, 0);
  finishSquares.assign(positions, 0);
  eventOccurrences.assign(events, 0);
}

// Adds the other's figures to these; the result does not depend on the order of merging. Both must
// have the same positions and events, as the loops run over this partial's sizes and index the
// other unchecked. The run key, the range, planFinishes and succeeded are not touched, so the
// caller must see to them.
void VKTRiskPartial::MergeCounts(const VKTRiskPartial& other) {
  for (std::size_t i = 0; i < counts.size(); ++i) {
    counts[i].start.Merge(other.counts[i].start);
    counts[i].finish.Merge(other.counts[i].finish);
    critical[i] += other.critical[i];
    finishSums[i] += other.finishSums[i];
    finishSquares[i] += other.finishSquares[i];
  }
  for (std::size_t i = 0; i < eventOccurrences.size(); ++i) eventOccurrences[i] += other.eventOccurrences[i];
  failed += other.failed;
  // Keeps the lowest failed index: 12 merged with 7 gives 7, and -1 on either side gives way to
  // the other.
  if (other.firstFailed >= 0 && (firstFailed < 0 || other.firstFailed < firstFailed)) firstFailed = other.firstFailed;
}

std::string VKTRiskPartial::Serialize() const {
  std::string bytes(kMagic, sizeof(kMagic));
  PutValue(bytes, runKey);
  PutValue(bytes, first);
  PutValue(bytes, end);
  PutValue(bytes, failed);
  PutValue(bytes, firstFailed);
  // The counts write themselves through AppendTo, not PutVector, so their number goes first;
  // Deserialize also holds the three vectors per position to it.
  PutValue(bytes, static_cast<std::uint64_t>(counts.size()));
  for (const TimeCounts& time : counts) {
    time.start.AppendTo(bytes);
    time.finish.AppendTo(bytes);
  }
  PutVector(bytes, critical);
  PutVector(bytes, finishSums);
  PutVector(bytes, finishSquares);
  PutVector(bytes, eventOccurrences);
  PutVector(bytes, planFinishes);
  PutVector(bytes, succeeded);
  return bytes;
}

// Replaces whatever partial held. On failure it is left in its default state with error set; on
// success error is not changed.
bool VKTRiskPartial::Deserialize(const std::string& bytes, VKTRiskPartial& partial, std::string& error) {
  partial = VKTRiskPartial();
  Reader reader{bytes.data(), bytes.data() + bytes.size()};
  std::uint64_t positions = 0;
  bool read = bytes.size() >= sizeof(kMagic) && std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0;
  reader.at += read ? sizeof(kMagic) : 0;
  // The steps are joined by && so that the first failure stops all later reads. The limit on
  // positions comes before the resize below: 160 bytes allow at most 10.
  read = read && reader.Value(partial.runKey) && reader.Value(partial.first) && reader.Value(partial.end) &&
         reader.Value(partial.failed) && reader.Value(partial.firstFailed) && reader.Value(positions) &&
         positions <= bytes.size() / 16 && partial.first >= 0 && partial.first < partial.end;
  if (read) partial.counts.resize(static_cast<std::size_t>(positions));
  for (std::size_t i = 0; read && i < partial.counts.size(); ++i) {
    read = partial.counts[i].start.ReadFrom(reader.at, reader.end) &&
           partial.counts[i].finish.ReadFrom(reader.at, reader.end);
  }
  // 0 <= first < end, so that the difference cannot overflow.
  const auto range = read ? static_cast<std::uint64_t>(partial.end - partial.first) : 0;
  // planFinishes and succeeded hold one entry per sample of the range. The number of events is
  // stated nowhere else in the bytes, so any that fits is taken. Bytes left over at the end make
  // the read fail.
  read = read && reader.Vector(partial.critical, positions) && reader.Vector(partial.finishSums, positions) &&
         reader.Vector(partial.finishSquares, positions) && reader.Vector(partial.eventOccurrences, std::nullopt) &&
         reader.Vector(partial.planFinishes, range) && reader.Vector(partial.succeeded, range) &&
         reader.at == reader.end;
  // Runs only after a full read, because Plausible indexes the vectors per position by the size of
  // counts.
  read = read && Plausible(partial);
  if (!read) {
    partial = VKTRiskPartial();
    error = "the bytes do not hold the partial figures of a risk run";
  }
  return read;
}
