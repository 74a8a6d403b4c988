// A variable of a Velt network as the solve passes name it: the decimal text
// of its position in the pass's list. The calls below reach the manager by
// position when the name is such a text (the manager gets the same name
// either way), and by the text itself otherwise.
#pragma once

#include <cstdint>

#include "ORXUnicodeString.h"
#include "ORXVeltManager.h"

struct VeltVariable {
  // The position the name spells (1 to 999999999, no sign, no leading zero),
  // else 0.
  int position = 0;
  const char* name = nullptr;

  static VeltVariable At(int position) { return {position, nullptr}; }
  // The name of a position, as "%d" writes it.
  static ORXUnicodeString NameAt(int position) { return ORXUnicodeString(ORXVeltPositionName(position).text); }

  static VeltVariable Named(const ORXUnicodeString& text) {
    return {ORXVeltPositionOfName(text.Text(), 999999999), text.ConvertToChar()};
  }
};

namespace velt_calls {

inline HRESULT DeclareTask(ORXVeltManager& manager, VeltVariable variable) {
  return variable.position > 0 ? manager.DeclareTaskAt(variable.position) : manager.DeclareTask(variable.name);
}

inline HRESULT DeclareInstant(ORXVeltManager& manager, VeltVariable variable) {
  return variable.position > 0 ? manager.DeclareInstantAt(variable.position) : manager.DeclareInstant(variable.name);
}

inline HRESULT AddChildTask(ORXVeltManager& manager, VeltVariable parent, VeltVariable child) {
  if (parent.position > 0 && child.position > 0) return manager.AddChildTaskAt(parent.position, child.position);
  return manager.AddChildTask(parent.name, child.name);
}

inline HRESULT RestrictTask(ORXVeltManager& manager, VeltVariable task, unsigned char part,
                            const ORXVeltValueInterval& range) {
  if (task.position > 0) return manager.RestrictTaskAt(task.position, part, range, true);
  return manager.RestrictTask(task.name, part, range, true);
}

inline HRESULT RestrictInstant(ORXVeltManager& manager, VeltVariable instant, const ORXVeltValueInterval& range) {
  if (instant.position > 0) return manager.RestrictInstantAt(instant.position, range);
  return manager.RestrictInstant(instant.name, range);
}

inline HRESULT AddTemporalRelation(ORXVeltManager& manager, VeltVariable from, VeltVariable to, unsigned char code,
                                   const ORXVeltValueInterval& lag) {
  if (from.position > 0 && to.position > 0) {
    return manager.AddTemporalRelationAt(from.position, to.position, code, lag, 1, "");
  }
  return manager.AddTemporalRelation(from.name, to.name, code, lag, 1, "");
}

// The solved start and end of a task, or the value of an instant as both.
inline void ReadValues(const ORXVeltManager& manager, VeltVariable variable, bool instant, std::int64_t& start,
                       std::int64_t& end) {
  start = 0;
  end = 0;
  if (instant) {
    if (variable.position > 0) {
      manager.GetInstantValueAt(variable.position, start);
    } else {
      manager.GetInstantValue(variable.name, start);
    }
    end = start;
    return;
  }
  if (variable.position > 0) {
    manager.GetTaskValueAt(variable.position, ORXVeltTaskStart, start);
    manager.GetTaskValueAt(variable.position, ORXVeltTaskEnd, end);
    return;
  }
  manager.GetTaskValue(variable.name, ORXVeltTaskStart, start);
  manager.GetTaskValue(variable.name, ORXVeltTaskEnd, end);
}

}  // namespace velt_calls
