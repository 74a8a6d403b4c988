// The reader of single-mode projects (.sm) on any text.
#include "ModelChecks.h"
#include "PsplibModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckModelReader(ReadPsplibModel, data, size, "fuzz.sm");
  return 0;
}
