// The reader of CSV task lists on any text.
#include "CsvTaskListReader.h"
#include "ModelChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckModelReader(ReadCsvTaskList, data, size, "fuzz.csv");
  return 0;
}
