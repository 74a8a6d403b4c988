// The durations of one sample of a risk run, found from the seed and the
// sample's index alone. Each uncertain duration takes the number of its own
// stream; a correlation group turns its members' numbers into correlated
// ones by a Gaussian copula; each risk event takes the number of its own
// stream and, when it occurs, adds its duration to its activities.
//
// The copula: with z_i the normal quantile of member i's number and m the mean
// of the group's n values z_i, the member takes the normal distribution of
//   a z_i + b m,  a = sqrt(1 - r),  b = sqrt(1 - r + n r) - a,
// whose members have unit variance and pairwise correlation r; r is
// 2 sin(pi rho / 6) for the rank correlation rho, the relation between the
// two for normal variables, which any monotone inverse distribution keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "risk/VKTUncertainDuration.h"

class VKTRiskDraws {
 public:
  struct Group {
    std::vector<std::int32_t> members;  // uncertain durations
    double a = 1.0;
    double b = 0.0;
  };
  struct Event {
    double probability = 0.0;
    double addedDuration = 0.0;
    std::vector<std::int32_t> lengths;  // the varied lengths it adds to
  };
  // A length that a sample sets: an uncertain duration's draw, or a fixed
  // duration that events add to.
  struct Length {
    std::int32_t uncertain = -1;
    double fixed = 0.0;
  };

  std::uint64_t seed = 0;
  std::vector<VKTUncertainDuration> durations;
  std::vector<Group> groups;
  std::vector<Event> events;
  std::vector<Length> lengths;

  // The group of `members` with rank correlation rho, in [-1, 1], which must
  // be at least the least that n members allow (see VKTLeastRankCorrelation).
  static Group MakeGroup(std::vector<std::int32_t> members, double rho);

  // Fills, for `sample`, each uncertain duration's number (its grade: the
  // probability of a duration at most the one drawn), each length, and
  // whether each event occurred.
  void Draw(std::uint64_t sample, double* grades, double* lengthValues, std::uint8_t* occurred) const;
  // The grades alone, as Draw finds them.
  void DrawGrades(std::uint64_t sample, double* grades) const;
};

// The least rank correlation that a group of n members can hold pairwise.
double VKTLeastRankCorrelation(std::size_t members);
