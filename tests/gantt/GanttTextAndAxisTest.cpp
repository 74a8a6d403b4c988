// The building blocks of the chart: XML text that stays well-formed whatever
// the user's names hold, and time axes with readable ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "GanttTimeAxis.h"
#include "GanttXmlText.h"
#include "gantt/SvgDocument.h"

namespace {

// `text` escaped into both an attribute and character data.
std::string DocumentAround(const std::string& text) {
  // The text is escaped once and reused in a double-quoted attribute, a single-quoted attribute
  // and element content, so a single result has to suit all three places.
  const std::string escaped = EscapeXmlText(text);
  return "<t a=\"" + escaped + "\" b='" + escaped + "'>" + escaped + "</t>";
}

struct EscapeCase {
  std::string input;
  std::string expected;
};

TEST(EscapeXmlText, ReplacesMarkupAndKeepsOtherCharacters) {
  // Multi-byte UTF-8 passes through untouched. Newline and tab become numeric references because
  // an XML parser turns literal ones inside an attribute value into spaces.
  const EscapeCase cases[] = {
      {"plain", "plain"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"<b>\"x\" 'y'</b>", "&lt;b&gt;&quot;x&quot; &apos;y&apos;&lt;/b&gt;"},
      {"Caf\xC3\xA9 \xE5\xB7\xA5\xE7\xA8\x8B \xF0\x9F\x8F\xA0",
       "Caf\xC3\xA9 \xE5\xB7\xA5\xE7\xA8\x8B \xF0\x9F\x8F\xA0"},
      {"line\nnext\ttab", "line&#10;next&#9;tab"},
  };
  for (const EscapeCase& testCase : cases) {
    EXPECT_EQ(EscapeXmlText(testCase.input), testCase.expected) << testCase.input;
  }
}

TEST(EscapeXmlText, ReplacesWhatXmlCannotHoldWithTheReplacementCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  // Malformed input costs one replacement per byte, so the three surrogate bytes give three, while
  // U+FFFE is a correctly encoded but forbidden character and gives just one. The explicit length
  // 3 keeps the zero byte, where a plain literal would end at "a".
  const EscapeCase cases[] = {
      {std::string("a\0b", 3), "a" + replacement + "b"},
      {"\x01\x1F", replacement + replacement},
      {"\xEF\xBF\xBE", replacement},                                                // U+FFFE
      {"x\xC3", "x" + replacement},                                                 // cut sequence
      {"\xC0\xAF", replacement + replacement},                                      // overlong '/'
      {"\xED\xA0\x80", replacement + replacement + replacement},                    // surrogate
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // above U+10FFFF
  };
  for (const EscapeCase& testCase : cases) {
    EXPECT_EQ(EscapeXmlText(testCase.input), testCase.expected);
  }
}

TEST(EscapeXmlText, AnyByteStringBecomesWellFormedXml) {
  // The fixed seed repeats the same byte strings on every run, so a reported trial number can be
  // reproduced.
  std::mt19937 generator(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int trial = 0; trial < 2000; ++trial) {
    // Lengths cycle from 0 to 23, which includes the empty string.
    std::string text(static_cast<std::size_t>(trial % 24), '\0');
    for (char& character : text) character = static_cast<char>(byte(generator));
    ASSERT_EQ(ParseSvg(DocumentAround(text)).error, "") << "trial " << trial;
  }
}

TEST(ShortenText, CutsWholeCharactersAndAddsAnEllipsis) {
  EXPECT_EQ(ShortenText("Roof", 4), "Roof");
  // The limit counts the characters kept and leaves out the ellipsis, so the result here is five
  // characters long.
  EXPECT_EQ(ShortenText("Roofing", 4), "Roof\xE2\x80\xA6");
  // Each of these characters takes two bytes: a limit of 2 keeps four bytes and never splits a
  // pair.
  EXPECT_EQ(ShortenText("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(CountCharacters("\xC3\xA9t\xC3\xA9"), 3u);
}

// True when `step` is 1, 2 or 5 times a power of ten.
bool IsReadableStep(double step) {
  // Scales a positive step into the range 1 to 10: for 0.05 the floored logarithm is -2, and 0.05
  // / 0.01 gives 5.
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
  // 10 is accepted too, because rounding just below a power of ten can leave the mantissa near 10
  // instead of 1.
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (std::fabs(mantissa - factor) < 1e-9 * factor) return true;
  }
  return false;
}

struct AxisCase {
  double earliest;
  double latest;
  double step;
  double first;
  double last;
};

TEST(ChooseTimeAxis, CoversTheRangeWithReadableSteps) {
  // The ends widen outward to whole steps. For 3 to 19, a step of 1 would need 16 steps, over the
  // limit of 10, so the step is 2 and the axis runs from 2 to 20.
  const AxisCase cases[] = {
      {0.0, 63.0, 10.0, 0.0, 70.0}, {0.0, 10.0, 1.0, 0.0, 10.0},   {3.0, 19.0, 2.0, 2.0, 20.0},
      {0.0, 0.37, 0.05, 0.0, 0.4},  {-12.0, 7.0, 2.0, -12.0, 8.0}, {1200.0, 98000.0, 10000.0, 0.0, 100000.0},
  };
  for (const AxisCase& testCase : cases) {
    const GanttTimeAxis axis = ChooseTimeAxis(testCase.earliest, testCase.latest, 10);
    EXPECT_DOUBLE_EQ(axis.step, testCase.step) << testCase.earliest << ".." << testCase.latest;
    EXPECT_DOUBLE_EQ(axis.first, testCase.first);
    EXPECT_DOUBLE_EQ(axis.last, testCase.last);
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.first);
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.last);
  }
}

TEST(ChooseTimeAxis, GivesAUsableAxisForDegenerateRanges) {
  const double largest = std::numeric_limits<double>::max();
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  // The span of the fourth range overflows to infinity, and the fifth has no finite double above
  // it. Near 1e15 neighbouring doubles lie 0.125 apart, so finer ticks would coincide.
  const double ranges[][2] = {
      {5.0, 5.0},          {0.0, 0.0},         {9.0, 2.0},
      {-largest, largest}, {largest, largest}, {1e15, 1e15 + 0.125},
      {notANumber, 4.0},   {0.0, 1e-300},      {-std::numeric_limits<double>::infinity(), 1.0},
  };
  for (const auto& range : ranges) {
    const GanttTimeAxis axis = ChooseTimeAxis(range[0], range[1], 10);
    SCOPED_TRACE(testing::Message() << range[0] << ".." << range[1]);
    ASSERT_TRUE(std::isfinite(axis.first) && std::isfinite(axis.last) && std::isfinite(axis.step));
    EXPECT_LT(axis.first, axis.last);
    ASSERT_GE(axis.ticks.size(), 2u);
    EXPECT_LE(axis.ticks.size(), 13u);
    for (std::size_t index = 1; index < axis.ticks.size(); ++index) {
      EXPECT_LT(axis.ticks[index - 1], axis.ticks[index]);
    }
    // No finite axis can cover an infinite or NaN end, so coverage is checked for finite ranges
    // only.
    if (std::isfinite(range[0]) && std::isfinite(range[1])) {
      // Min and max are needed because a range may be given in reverse, as 9 to 2 is.
      EXPECT_LE(axis.first, std::min(range[0], range[1]));
      EXPECT_GE(axis.last, std::max(range[0], range[1]));
    }
  }
}

TEST(ChooseTimeAxis, KeepsTheNumberOfStepsNearTheMaximum) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> exponent(-6.0, 12.0);
  for (int trial = 0; trial < 500; ++trial) {
    // Even trials start at zero and odd ones at a negative value. Drawing the exponent, not the
    // value, spreads magnitudes evenly from 1e-6 to 1e12.
    const double earliest = -std::pow(10.0, exponent(generator)) * (trial % 2);
    const double latest = std::pow(10.0, exponent(generator));
    const int maximumTicks = 2 + trial % 15;
    const GanttTimeAxis axis = ChooseTimeAxis(earliest, latest, maximumTicks);
    ASSERT_TRUE(IsReadableStep(axis.step)) << axis.step;
    // The margin of 3 leaves room for the tick that closes the last step and for widening at the
    // ends.
    EXPECT_LE(axis.ticks.size(), static_cast<std::size_t>(maximumTicks) + 3);
    EXPECT_LE(axis.first, std::min(earliest, latest));
    EXPECT_GE(axis.last, std::max(earliest, latest));
  }
}

TEST(FormatTickLabel, ShowsAsManyDecimalsAsTheStepNeeds) {
  const struct {
    double value;
    double step;
    const char* expected;
  } cases[] = {
      {40.0, 10.0, "40"}, {0.5, 0.5, "0.5"},     {0.25, 0.05, "0.25"},  {-0.0, 1.0, "0"},
      {-4.0, 2.0, "-4"},  {2e12, 1e12, "2e+12"}, {3e-7, 1e-7, "3e-07"}, {1234560.0, 10.0, "1234560"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(FormatTickLabel(testCase.value, testCase.step), testCase.expected)
        << testCase.value << " step " << testCase.step;
  }
}

}  // namespace
