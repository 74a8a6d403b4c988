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
  // containment, lengths) and every upper bound of one part (its lower
  // bounds are left out) with the part
  // of `name` (1 start, 2 end; an instant's one value whatever the part) at
  // most `horizon`. E_FAIL, with no values, when the last Propagate failed or
  // did not run, or when a latest value would fall below -(2^63 - 1);
  // E_INVALIDARG for an unknown name or a bad part.
  virtual HRESULT PropagateLatest(const char* name, unsigned char part, std::int64_t horizon) = 0;
  // PropagateLatest with more bounds besides: the end of each variable of
  // `ends` (an instant's one value) at most the value of `endBounds` at the
  // same place. E_INVALIDARG also for an unknown name among them.
  virtual HRESULT PropagateLatestWithin(const char* name, unsigned char part, std::int64_t horizon,
                                        const char* const* ends, const std::int64_t* endBounds, int endCount) = 0;
  // The latest value of a task's part 1 or 2, or of an instant; E_FAIL when
  // none was computed for it (no constraint leads from it to the horizon).
  virtual HRESULT GetLatestTaskValue(const char* name, unsigned char part, std::int64_t& value) const = 0;
  virtual HRESULT GetLatestInstantValue(const char* name, std::int64_t& value) const = 0;
  // After PropagateLatest: the least value(t) - value(p) - w, on the values of
  // Propagate, over the constraints value(t) >= value(p) + w that leave a point
  // p of `name` for a point t of another variable (task lengths are not among
  // them). S_FALSE with 0 when there is no such constraint.
  virtual HRESULT GetSlackToOthers(const char* name, std::int64_t& slack) const = 0;
  // As GetSlackToOthers, with the ends of the `carrierCount` variables of
  // `carriers` rising along with the points of `name` as the constraints
  // among these points push them: the least value(t) - w - pushed(c) over the
  // constraints value(t) >= value(c) + w from one of these points c to any
  // other point t (a carrier's length counts), where pushed(c) is value(c)
  // for a point of `name` and, for a carrier's end, the greatest value(p) plus
  // the weights of a path from a point p of `name` to it through these points
  // (none when no such path reaches it; it then passes nothing on). So the
  // answer is how far `name` can be delayed before a point outside these
  // must move. E_INVALIDARG for an unknown name among them.
  virtual HRESULT GetSlackThrough(const char* name, const char* const* carriers, int carrierCount,
                                  std::int64_t& slack) const = 0;

 protected:
  ORXVeltLatestValues() = default;
  ORXVeltLatestValues(const ORXVeltLatestValues&) = delete;
  ORXVeltLatestValues& operator=(const ORXVeltLatestValues&) = delete;
};
