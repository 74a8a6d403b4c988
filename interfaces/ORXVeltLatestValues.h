// Latest values and slack of a propagated Velt network, offered beside
// ORXVeltManager by the managers that compute them (reach it from a manager
// with dynamic_cast).
#pragma once

#include <cstdint>

#include "ORXResult.h"

class ORXVeltLatestValues {
 public:
  virtual ~ORXVeltLatestValues() = default;

  // After a successful Propagate, computes the latest values: the greatest
  // values that satisfy every constraint between points (relations,
  // containment, lengths; restrictions of one part are left out) with the part
  // of `name` (1 start, 2 end; an instant's one value whatever the part) at
  // most `horizon`. E_FAIL, with no values, when the last Propagate failed or
  // did not run, or when a latest value would fall below -(2^63 - 1);
  // E_INVALIDARG for an unknown name or a bad part.
  virtual HRESULT PropagateLatest(const char* name, unsigned char part, std::int64_t horizon) = 0;
  // The latest value of a task's part 1 or 2, or of an instant; E_FAIL when
  // none was computed for it (no constraint leads from it to the horizon).
  virtual HRESULT GetLatestTaskValue(const char* name, unsigned char part, std::int64_t& value) const = 0;
  virtual HRESULT GetLatestInstantValue(const char* name, std::int64_t& value) const = 0;
  // After PropagateLatest: the least value(t) - value(p) - w, on the values of
  // Propagate, over the constraints value(t) >= value(p) + w that leave a point
  // p of `name` for a point t of another variable (task lengths are not among
  // them). S_FALSE with 0 when there is no such constraint.
  virtual HRESULT GetSlackToOthers(const char* name, std::int64_t& slack) const = 0;

 protected:
  ORXVeltLatestValues() = default;
  ORXVeltLatestValues(const ORXVeltLatestValues&) = delete;
  ORXVeltLatestValues& operator=(const ORXVeltLatestValues&) = delete;
};
