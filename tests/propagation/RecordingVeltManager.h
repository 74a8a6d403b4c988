// A Velt manager that only writes down the constraints it is given, one line
// per call, and answers scripted values and errors. Lines read like
//   "AddChildTask 1 2", "RestrictTask 2 length [25000000, 25000000]",
//   "Relation 2 -> 3 code 4 [0, +inf)".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ORXVeltManager.h"

// Lets a test run the constraint-building code without a solver and compare what it stated as
// plain text. The overrides that declare, constrain or propagate format their arguments and go
// through one private helper, which appends the line and answers S_OK, so the caller carries on as
// if the constraint had been accepted. Nothing is checked or solved: the status, the values and
// the errors come from public fields that a test fills before the code under test reads them.
// Lines pile up for the life of the object, so a test that wants one walk alone uses a fresh
// manager.
class RecordingVeltManager final : public ORXVeltManager {
 public:
  // A side that is not set prints as infinity with a round bracket. Bounds are not compared, so an
  // empty range shows just as it came, for example "[0, -10000000]".
  static std::string Describe(const ORXVeltValueInterval& range) {
    std::string text = range.HasMin() ? "[" + std::to_string(range.GetMin().value) : "(-inf";
    text += ", ";
    text += range.HasMax() ? std::to_string(range.GetMax().value) + "]" : "+inf)";
    return text;
  }

  static const char* PartName(unsigned char part) {
    switch (part) {
      case ORXVeltTaskStart:
        return "start";
      case ORXVeltTaskEnd:
        return "end";
      case ORXVeltTaskLength:
        return "length";
      default:
        return "?";
    }
  }

  HRESULT DeclareTask(const char* name) override { return Note("DeclareTask " + std::string(name)); }
  HRESULT DeclareInstant(const char* name) override { return Note("DeclareInstant " + std::string(name)); }
  HRESULT AddChildTask(const char* parent, const char* child) override {
    return Note("AddChildTask " + std::string(parent) + " " + child);
  }
  HRESULT RestrictTask(const char* name, unsigned char part, const ORXVeltValueInterval& range, bool) override {
    return Note("RestrictTask " + std::string(name) + " " + PartName(part) + " " + Describe(range));
  }
  HRESULT RestrictInstant(const char* name, const ORXVeltValueInterval& range) override {
    return Note("RestrictInstant " + std::string(name) + " " + Describe(range));
  }
  // The last two arguments do not reach the line, so tests cannot tell relations apart by them.
  // The code is promoted to int by std::to_string and prints as digits, not as a character.
  HRESULT AddTemporalRelation(const char* from, const char* to, unsigned char code, const ORXVeltValueInterval& lag,
                              int, const char*) override {
    return Note("Relation " + std::string(from) + " -> " + to + " code " + std::to_string(code) + " " + Describe(lag));
  }
  HRESULT Propagate(int, int, int, bool) override { return Note("Propagate"); }
  HRESULT GetSolveStatus(int& status) const override {
    status = solveStatus;
    return S_OK;
  }
  HRESULT GetTaskValue(const char* name, unsigned char part, std::int64_t& value) const override {
    // A key that was not scripted answers 0 with S_OK, so a caller cannot tell it from a scripted
    // 0.
    const auto found = taskValues.find({name, part});
    value = found == taskValues.end() ? 0 : found->second;
    return S_OK;
  }
  HRESULT GetInstantValue(const char* name, std::int64_t& value) const override {
    const auto found = taskValues.find({name, 0});
    value = found == taskValues.end() ? 0 : found->second;
    return S_OK;
  }
  const std::vector<ORXVeltError>& GetErrors() const override { return errors; }

  // The calls in the order they came.
  std::vector<std::string> calls;
  // The calls that mention a relation, containment or restriction.
  std::vector<std::string> Constraints() const {
    std::vector<std::string> constraints;
    for (const std::string& call : calls) {
      // Searching backwards from position 0 can match only at the start, so this drops lines that
      // begin with "Declare".
      if (call.rfind("Declare", 0) != 0 && call != "Propagate") constraints.push_back(call);
    }
    return constraints;
  }

  int solveStatus = 0;
  // Values by (name, part); part 0 for an instant.
  std::map<std::pair<std::string, unsigned char>, std::int64_t> taskValues;
  std::vector<ORXVeltError> errors;

 private:
  HRESULT Note(std::string call) {
    calls.push_back(std::move(call));
    return S_OK;
  }
};
