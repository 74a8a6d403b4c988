/*
 * Maps each logged operation to its setter's name, a string literal that the caller must not free.
 */
#include "ActivityWriteRecord.h"

const char* ActivityWriteOperationName(ActivityWriteOperation operation) {
  switch (operation) {
    case ActivityWriteOperation::SetStartTime:
      return "SetStartTime";
    case ActivityWriteOperation::SetDuration:
      return "SetDuration";
    case ActivityWriteOperation::SetCustomizedStartTime:
      return "SetCustomizedStartTime";
    case ActivityWriteOperation::SetCustomizedDuration:
      return "SetCustomizedDuration";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}
