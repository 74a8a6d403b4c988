// The plain spellings of compiler extensions: overflow-checked sums, and the
// two-word integer that holds sums of a few 64-bit times exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ORXCompiler.h"
#include "ORXWideInteger.h"

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct CheckedCase {
  std::int64_t a;
  char operation;  // '+' or '-'
  std::int64_t b;
  bool overflows;
  std::int64_t result;  // when it does not overflow
};

}  // namespace

TEST(CompilerSpellings, CheckedSumsReportEveryOverflowAndOnlyThose) {
  const CheckedCase cases[] = {
      {kMax, '+', 1, true, 0},      {kMin, '+', -1, true, 0},         {kMax, '+', kMax, true, 0},
      {kMin, '+', kMin, true, 0},   {kMax, '+', kMin, false, -1},     {kMin, '+', 0, false, kMin},
      {kMax, '+', 0, false, kMax},  {kMax - 1, '+', 1, false, kMax},  {kMin, '-', 1, true, 0},
      {kMax, '-', -1, true, 0},     {0, '-', kMin, true, 0},          {kMax, '-', kMin, true, 0},
      {-1, '-', kMin, false, kMax}, {kMin, '-', -1, false, kMin + 1}, {0, '-', kMax, false, -kMax},
      {kMin, '-', kMin, false, 0},
  };
  for (const CheckedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ' ' << c.operation << ' ' << c.b);
    std::int64_t result = 0;
    const bool overflows =
        c.operation == '+' ? ORXAddOverflows(c.a, c.b, result) : ORXSubtractOverflows(c.a, c.b, result);
    EXPECT_EQ(overflows, c.overflows);
    if (!c.overflows) {
      EXPECT_EQ(result, c.result);
    }
  }
}

// Values beyond 64 bits carry and borrow between the words, compare by their
// true value, and clamp to the bound they passed.
TEST(WideInteger, SumsBeyondSixtyFourBitsAreExact) {
  using Wide = ORXWideInteger;
  struct Case {
    Wide value;
    std::int64_t clamped;  // to [-kMax, kMax]
  };
  const Case cases[] = {
      {Wide(kMax) + kMax, kMax},
      {Wide(kMin) - kMax, -kMax},
      {Wide(kMin), -kMax},
      {Wide(5) - 7 - (-3), 1},
      {Wide(0) - 1, -1},
      {Wide(-1) + 1, 0},
      {Wide(kMax) + kMax - kMax - kMax + 7, 7},
      {-Wide(kMin) - kMax, 1},
      {Wide(kMin) - 1 + 1 - kMin, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.Clamped(-kMax, kMax), c.clamped);

  EXPECT_GT(Wide(kMax) + 1, Wide(kMax));
  EXPECT_LT(Wide(kMin) - 1, Wide(kMin));
  EXPECT_LT(Wide(-1), Wide(0));
  EXPECT_LT(Wide(kMin) - kMax, Wide(kMin));
  EXPECT_EQ(Wide(kMax) + kMax, Wide(kMax) - kMin - 1);
  EXPECT_NE(Wide(kMax) + 1, Wide(kMin));
}
