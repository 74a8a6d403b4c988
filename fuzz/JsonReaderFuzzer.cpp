// The JSON model reader on any text: what every reader promises, and the
// same model or the same message whether the tool's own scanner or the JSON
// library alone hands the reader its events.
#include "FuzzCheck.h"
#include "JsonModelReader.h"
#include "ModelChecks.h"
#include "support/JsonReadComparison.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = [](const std::string& text, const std::string& name, ModelDescription& model, std::string& error) {
    return ReadJsonModel(text, name, model, error);
  };
  CheckModelReader(read, data, size, "fuzz.json");
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string scanned = JsonReadOutcome(text, JsonEventSource::ScannerFirst);
  const std::string parsed = JsonReadOutcome(text, JsonEventSource::LibraryOnly);
  FuzzCheck(scanned == parsed, "the scanner and the library read a text alike",
            "scanner:\n" + scanned.substr(0, 2000) + "\nlibrary:\n" + parsed.substr(0, 2000));
  return 0;
}
