// The reader of projects with minimal and maximal time lags (.sch) on any text.
#include "ModelChecks.h"
#include "ProgenMaxModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckModelReader(ReadProgenMaxModel, data, size, "fuzz.sch");
  return 0;
}
