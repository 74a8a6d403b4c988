// The node's name and the position it spells, which the node keeps beside
// the text: every way of setting the name must leave the two in agreement.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "NetworkTestSupport.h"
#include "ORXVeltManager.h"

using network_tests::NewNode;

TEST(UnitSolverName, NamedPositionIsWhatTheNameSpellsForEveryKindOfName) {
  struct Case {
    std::string name;
    int position;  // by hand: decimal, no sign, no leading zero, 1 to 2147483647
  };
  const Case cases[] = {
      {"1", 1},
      {"9", 9},
      {"10", 10},
      {"123456", 123456},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"9999999999", 0},
      {"12345678901", 0},
      {"", 0},
      {"0", 0},
      {"00", 0},
      {"007", 0},
      {"-3", 0},
      {"+3", 0},
      {" 3", 0},
      {"3 ", 0},
      {"3\t", 0},
      {"1e3", 0},
      {"0x1A", 0},
      {"3.0", 0},
      {"abc", 0},
      {"A12", 0},
      {std::string("3\0", 2), 0},
      {"\xd9\xa3", 0},  // a non-ASCII digit
      {"G99C999", 0},
  };
  const auto node = NewNode();
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testing::Message() << "name \"" << testCase.name << "\"");
    node->SetName(ORXUnicodeString(testCase.name));
    EXPECT_EQ(node->Name().Text(), testCase.name);
    EXPECT_EQ(node->NamedPosition(), testCase.position);
    // The parse the passes otherwise make of the text.
    EXPECT_EQ(node->NamedPosition(), ORXVeltPositionOfName(testCase.name, INT32_MAX));
  }
}

// Each setter replaces the position the other left, in both directions.
TEST(UnitSolverName, NamingAfterAPositionWritesItsDecimalTextAndTheNextNameReplacesBoth) {
  const auto node = NewNode();
  EXPECT_EQ(node->NamedPosition(), 0);
  struct Case {
    int position;
    const char* text;
    int named;
  };
  const Case cases[] = {
      {1, "1", 1}, {42, "42", 42}, {INT_MAX, "2147483647", INT_MAX},
      {0, "0", 0}, {-7, "-7", 0},  {INT_MIN, "-2147483648", 0},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testing::Message() << "position " << testCase.position);
    node->SetNameOfPosition(testCase.position);
    EXPECT_EQ(node->Name().Text(), testCase.text);
    EXPECT_EQ(node->NamedPosition(), testCase.named);
    node->SetName(ORXUnicodeString("x"));
    EXPECT_EQ(node->NamedPosition(), 0);
    node->SetNameOfPosition(testCase.position);
    node->SetName(ORXUnicodeString("17"));
    EXPECT_EQ(node->NamedPosition(), 17);
  }
}
