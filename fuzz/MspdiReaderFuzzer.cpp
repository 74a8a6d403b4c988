// The reader of MSPDI plans on any text.
#include "ModelChecks.h"
#include "MspdiModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckModelReader(ReadMspdiModel, data, size, "fuzz.xml");
  return 0;
}
