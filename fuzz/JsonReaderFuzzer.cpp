// The JSON model reader on any text.
#include "JsonModelReader.h"
#include "ModelChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckModelReader(ReadJsonModel, data, size, "fuzz.json");
  return 0;
}
