// Copies of a propagated Velt network in which only the lengths of tasks
// change, for solving many variants of one network side by side. A copy holds
// its own values and lengths and touches nothing of the manager it came from
// nor of another copy, so copies may run on separate threads. Offered beside
// ORXVeltManager by the managers that make them (reach it with dynamic_cast).
// Variables are named by their place in declaration order, from 0, as
// GetDeclaredValues names them.
#pragma once

#include <cstdint>

#include "ORXResult.h"

class ORXVeltLengthVariant {
 public:
  virtual ~ORXVeltLengthVariant() = default;

  // Fixes the length of the task declared `declared`-th to exactly `length`
  // (at least 0) from the next Propagate on, whatever was stated for it;
  // E_INVALIDARG for an instant, a place beyond those declared or a negative
  // length.
  virtual HRESULT SetFixedLength(std::int32_t declared, std::int64_t length) = 0;
  // The earliest values with the lengths as they stand; E_FAIL when the
  // constraints cannot all hold, with no values then.
  virtual HRESULT Propagate() = 0;
  // The start and end of the `count` variables declared from `first` on, an
  // instant's end being its start; E_FAIL when the last Propagate failed or
  // did not run, E_INVALIDARG for places beyond those declared.
  virtual HRESULT GetDeclaredValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                        std::int64_t* ends) const = 0;
  // After a successful Propagate: the latest values with the part (1 start,
  // 2 end) of the variable `declared` at most `horizon`, as
  // ORXVeltLatestValues computes them. E_FAIL when they do not exist.
  virtual HRESULT PropagateLatest(std::int32_t declared, unsigned char part, std::int64_t horizon) = 0;
  // GetDeclaredValueRange of the latest values; a point from which no
  // constraint leads to the horizon reads 2^63 - 1.
  virtual HRESULT GetLatestValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                      std::int64_t* ends) const = 0;
  // After a successful Propagate: marks the critical variables against the
  // part of `declared` at its own earliest value as the horizon, those whose
  // total float (the least of latest minus earliest value over their points)
  // is 0. They are found without the latest values: a point has no float
  // exactly when a chain of constraints that hold with equality leads from
  // it to the horizon's point, so a walk back from that point over such
  // constraints visits only the critical points.
  virtual HRESULT FindCritical(std::int32_t declared, unsigned char part) = 0;
  // The marks of FindCritical of the `count` variables from `first` on (1
  // critical, 0 not); E_FAIL before FindCritical.
  virtual HRESULT GetCriticalRange(std::int32_t first, std::int32_t count, std::uint8_t* critical) const = 0;

 protected:
  ORXVeltLengthVariant() = default;
  ORXVeltLengthVariant(const ORXVeltLengthVariant&) = delete;
  ORXVeltLengthVariant& operator=(const ORXVeltLengthVariant&) = delete;
};

class ORXVeltLengthVariants {
 public:
  virtual ~ORXVeltLengthVariants() = default;

  // A new copy of the network as it stands, owned by the caller, or null:
  // when the last Propagate failed or did not run, when it left points that
  // no lower bound reaches, or when memory runs out.
  virtual ORXVeltLengthVariant* CreateLengthVariant() const = 0;

 protected:
  ORXVeltLengthVariants() = default;
  ORXVeltLengthVariants(const ORXVeltLengthVariants&) = delete;
  ORXVeltLengthVariants& operator=(const ORXVeltLengthVariants&) = delete;
};
