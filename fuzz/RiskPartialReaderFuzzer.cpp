// The partial figures of a risk run read from any bytes: bytes that are not
// a partial are refused with the message, and a partial that is read writes
// back the same bytes, its counts answering quantiles within their range.
#include "FuzzCheck.h"
#include "risk/VKTRiskPartial.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  VKTRiskPartial partial;
  std::string error;
  if (!VKTRiskPartial::Deserialize(bytes, partial, error)) {
    FuzzCheck(error == "the bytes do not hold the partial figures of a risk run", "a refusal says why", error);
    return 0;
  }
  FuzzCheck(partial.Serialize() == bytes, "a partial read writes back the same bytes");
  FuzzCheck(partial.planFinishes.size() == static_cast<std::size_t>(partial.end - partial.first),
            "a finish per sample of the range");
  for (const VKTRiskPartial::TimeCounts& counts : partial.counts) {
    for (const VKTBinnedCounts* times : {&counts.start, &counts.finish}) {
      if (times->Count() == 0) continue;
      for (const double fraction : {0.0, 0.1, 0.5, 0.9, 1.0}) {
        const std::int64_t value = times->Quantile(fraction);
        FuzzCheck(value >= times->Least() && value <= times->Greatest(), "a quantile lies within the counts' range");
      }
    }
  }
  return 0;
}
