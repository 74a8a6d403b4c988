/*
 * Turns a path or standard input into a model: the text is loaded whole, handed to the reader of
 * the chosen format and then checked for ignored inputs. The format is chosen beforehand by the
 * caller, for which there are lookups by name, by extension and by the first bytes of the file.
 * Faults travel back as false with a message in `error`.
 */
#include "ModelFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CsvTaskListReader.h"
#include "JsonModelReader.h"
#include "ModelChecks.h"
#include "MspdiModelReader.h"
#include "ProgenMaxModelReader.h"
#include "PsplibModelReader.h"
#include "RiskModelReader.h"

namespace {

// The whole content of `stream`.
std::string ReadAll(std::istream& stream) {
  // An empty stream gives an empty string: inserting nothing sets the failbit of `content` alone.
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

// Reads the file at `path` into `text`; false with a message on a fault.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code code;
  // Some systems open a directory like a file, so it is told apart first. With the error code a
  // missing file does not throw; it falls through to the open below, which gives the reason.
  if (std::filesystem::is_directory(path, code)) {
    error = path + ": cannot read the model: it is a directory";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot read the model: " + std::strerror(errno);
    return false;
  }
  // A file of known size is read in one piece; whatever follows (a file
  // still growing, or one whose size the system does not tell) in pieces.
  file.seekg(0, std::ios::end);
  // This is -1 where the stream cannot seek, as for a pipe; the whole content is then left to
  // ReadAll.
  const std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  if (size > 0 && file) {
    text.resize(static_cast<std::size_t>(size));
    file.read(text.data(), size);
    // Cuts off the unfilled tail when the file turned out shorter than its size said.
    text.resize(static_cast<std::size_t>(file.gcount()));
  }
  // A failed seek or a short read is no fault here, so all flags but badbit are dropped.
  file.clear(file.rdstate() & std::ios::badbit);
  if (!file.bad()) text += ReadAll(file);
  if (file.bad()) {
    error = path + ": cannot read the model";
    return false;
  }
  return true;
}

// Reads `text` with the reader of `format`.
bool ReadModelText(const std::string& text, const std::string& name, ModelFormat format, ModelDescription& model,
                   std::string& error) {
  switch (format) {
    case ModelFormat::Json:
      return ReadJsonModel(text, name, model, error);
    case ModelFormat::Psplib:
      return ReadPsplibModel(text, name, model, error);
    case ModelFormat::ProgenMax:
      return ReadProgenMaxModel(text, name, model, error);
    case ModelFormat::Mspdi:
      return ReadMspdiModel(text, name, model, error);
    case ModelFormat::TaskListCsv:
      return ReadCsvTaskList(text, name, model, error);
  }
  return false;
}

}  // namespace

std::string ModelDisplayName(const std::string& path) { return path == "-" ? "<stdin>" : path; }

bool ModelFormatFromName(const std::string& name, ModelFormat& format) {
  if (name == "json") {
    format = ModelFormat::Json;
  } else if (name == "sm") {
    format = ModelFormat::Psplib;
  } else if (name == "sch") {
    format = ModelFormat::ProgenMax;
  } else if (name == "xml" || name == "mspdi") {
    format = ModelFormat::Mspdi;
  } else if (name == "csv") {
    format = ModelFormat::TaskListCsv;
  } else {
    return false;
  }
  return true;
}

bool ModelFormatFromExtension(const std::string& path, ModelFormat& format) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a directory: "runs.v2/model" has no
  // extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& character : extension) {
    // std::tolower is undefined for negative values, which a plain char outside ASCII may have.
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  return ModelFormatFromName(extension, format);
}

bool ModelFormatFromContent(const std::string& path, ModelFormat& format) {
  std::ifstream file(path, std::ios::binary);
  std::string opening(512, '\0');
  file.read(opening.data(), static_cast<std::streamsize>(opening.size()));
  // A file that could not be opened leaves a count of 0 and so an empty opening.
  opening.resize(static_cast<std::size_t>(file.gcount()));
  if (!LooksLikeXml(opening)) return false;
  format = ModelFormat::Mspdi;
  return true;
}

bool ReadModelFile(const std::string& path, ModelFormat format, std::istream& standardInput, ModelDescription& model,
                   std::string& error, RiskModel* risk) {
  std::string text;
  if (path == "-") {
    // Standard input can be read once only, so the text is kept for both the model reader and the
    // risk reader.
    text = ReadAll(standardInput);
  } else if (!ReadTextFile(path, text, error)) {
    return false;
  }
  const std::string name = ModelDisplayName(path);
  if (!ReadModelText(text, name, format, model, error)) return false;
  // Risk inputs are checked whenever the model gives them, so that a fault
  // in them is never passed over.
  RiskModel unused;
  // A caller that passes `risk` gets the risk reader run even when the model gives no such inputs;
  // for other formats `risk` is left untouched.
  if (format == ModelFormat::Json && (risk != nullptr || model.hasRiskInputs) &&
      !ReadRiskModel(text, name, model, risk != nullptr ? *risk : unused, error)) {
    return false;
  }
  NoteIgnoredInputs(model);
  return true;
}
