/*
 * Holds the variant limits, 4 + 7 + 7 + 5 = 23 queries in all; an unknown family gets 0, so no
 * variant passes.
 */
#include "PrecedenceQuery.h"

int PrecedenceVariantCount(PrecedenceFamily family) {
  switch (family) {
    case PrecedenceFamily::Predecessor:
      return 4;
    case PrecedenceFamily::StartStart:
    case PrecedenceFamily::EndEnd:
      return 7;
    case PrecedenceFamily::DelayPredecessor:
      return 5;
  }
  return 0;
}
