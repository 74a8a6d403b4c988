#include "ORXListValORXBaseUnknown_var.h"

const ORXBaseUnknown_var& ORXListValORXBaseUnknown_var::operator[](int position) const {
  static const ORXBaseUnknown_var nullHandle;
  if (position < 1 || position > Size()) return nullHandle;
  return _items[static_cast<std::size_t>(position - 1)];
}
