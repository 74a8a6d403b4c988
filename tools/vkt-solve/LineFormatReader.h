// What the readers of line-based project formats share: the file's numbered
// text and name, the first fault found with its line, and the note that the
// project's resources are not used.
#pragma once

#include <cstddef>
#include <string>

#include "ModelDescription.h"
#include "NumberedText.h"

class LineFormatReader {
 protected:
  LineFormatReader(const std::string& text, const std::string& fileName)
      : _text(text), _fileName(fileName) {}

  // Records a fault at `line`; answers false for the caller to pass on.
  bool Fault(std::size_t line, const std::string& text) {
    _error = _fileName + ":" + std::to_string(line) + ": " + text;
    return false;
  }

  // Says once, in the model's notes, that resources are ignored.
  void NoteIgnoredResources(ModelDescription& model) const {
    model.notes.push_back(_fileName + ": the resources of the project are ignored");
  }

  NumberedText _text;
  const std::string& _fileName;
  std::string _error;
};
