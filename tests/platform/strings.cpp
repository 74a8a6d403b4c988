// Platform strings: lengths, numbers in and out, concatenation and order.
#include <gtest/gtest.h>

#include <string>

#include "ORXUnicodeString.h"

namespace {

TEST(UnicodeStringTest, CountsCharactersAndBytesApart) {
  // Three one-byte characters (d, j and the space), two of two bytes and one of three make 6
  // characters in 3 + 4 + 3 = 10 bytes.
  const ORXUnicodeString text("d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC");  // "déjà €"
  EXPECT_EQ(text.GetLengthInChar(), 6);
  EXPECT_EQ(text.GetLengthInByte(), 10);
  // A null pointer builds an empty string.
  EXPECT_TRUE(ORXUnicodeString(nullptr).IsEmpty());
}

TEST(UnicodeStringTest, ConcatenatesAndComparesByText) {
  ORXUnicodeString text("start");
  text += " middle";
  const ORXString plain = text + ORXUnicodeString(" end");
  EXPECT_STREQ(plain.ConvertToChar(), "start middle end");
  EXPECT_TRUE(ORXUnicodeString("abc") == ORXString("abc"));
  EXPECT_TRUE(ORXUnicodeString("abc") < ORXUnicodeString("abd"));
  // The reverse comparison shows that the order is strict, not merely that the texts differ.
  EXPECT_FALSE(ORXUnicodeString("abd") < ORXUnicodeString("abc"));
}

TEST(UnicodeStringTest, BuildFromIntUsesAnIntFormatOrFallsBackToDecimal) {
  struct Case {
    int value;
    const char* format;
    const char* expected;
  };
  // The format is used only when it holds exactly one conversion and that one takes an int. "%%"
  // does not count as one. "%s", "%ld" or a second "%d" would make printf read an argument of
  // another type or one never passed, so the plain decimal is used instead.
  const Case cases[] = {
      {42, "%d", "42"},      {-7, "%4d", "  -7"},
      {255, "%x", "ff"},     {5, "step %d%%", "step 5%"},
      {3, "%s", "3"},        {3, "%f", "3"},
      {3, "%d and %d", "3"}, {3, "%ld", "3"},
      {3, "%", "3"},         {3, "no conversion", "3"},
      {3, nullptr, "3"},
  };
  for (const Case& c : cases) {
    ORXUnicodeString text;
    text.BuildFromNum(c.value, c.format);
    EXPECT_STREQ(text.ConvertToChar(), c.expected) << (c.format ? c.format : "null format");
  }
}

TEST(UnicodeStringTest, BuildFromDoubleUsesAFloatFormatOrFallsBackToShortest) {
  struct Case {
    double value;
    const char* format;
    const char* expected;
  };
  // "%n" is refused like the other non-float conversions: printf would take the double for a
  // pointer to write through.
  const Case cases[] = {
      {12.5, "%g", "12.5"}, {0.0, "%g", "0"},     {1e-5, "%g", "1e-05"}, {2.0, "%.3f", "2.000"},
      {12.5, "%s", "12.5"}, {12.5, "%d", "12.5"}, {12.5, "%n", "12.5"},  {12.5, nullptr, "12.5"},
  };
  for (const Case& c : cases) {
    ORXUnicodeString text;
    text.BuildFromNum(c.value, c.format);
    EXPECT_STREQ(text.ConvertToChar(), c.expected) << (c.format ? c.format : "null format");
  }
}

TEST(UnicodeStringTest, ConvertToNumReadsOnlyAWholeDecimalInt) {
  struct Case {
    const char* text;
    HRESULT result;
    int value;
  };
  // Spaces and tabs around the number are skipped, but anything else left over fails. The limits
  // are those of a 32-bit int: 2147483647 is read, one more fails.
  const Case cases[] = {
      {" 42 ", S_OK, 42},
      {"-17", S_OK, -17},
      {"\t+8\t", S_OK, 8},
      {"2147483647", S_OK, 2147483647},
      {"3x", E_FAIL, 0},
      {"4 2", E_FAIL, 0},
      {"0x10", E_FAIL, 0},
      {"", E_FAIL, 0},
      {"   ", E_FAIL, 0},
      {"-", E_FAIL, 0},
      {"2147483648", E_FAIL, 0},
      {"-2147483649", E_FAIL, 0},
      {"99999999999999999999999", E_FAIL, 0},
  };
  for (const Case& c : cases) {
    // Starts at 99 to show that a failed conversion sets the value to 0, unlike a failed
    // preference read, which leaves it.
    int value = 99;
    EXPECT_EQ(ORXUnicodeString(c.text).ConvertToNum(value), c.result) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

}  // namespace
