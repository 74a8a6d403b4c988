// What one precedence query of a reference activity answers: the related
// objects and, kept separately so that a test can give them other lengths,
// the delays and modes that the query hands back in the caller's lists.
#pragma once

#include <vector>

#include "ORXListValORXBaseUnknown_var.h"
#include "VKTITimedRelations.h"

// The four query families of VKTITimedPrecedence.
using PrecedenceFamily = VKTPrecedenceFamily;

// The highest variant of `family`; variants run from 1 to it.
int PrecedenceVariantCount(PrecedenceFamily family);

struct PrecedenceQuery {
  // Entries are kept as given: activities, other objects, null handles.
  ORXListValORXBaseUnknown_var related;
  std::vector<double> delays;
  std::vector<int> modes;
};
