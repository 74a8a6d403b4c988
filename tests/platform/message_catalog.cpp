// Message catalogs: the file format, the search order, the cache and the
// catalog the library ships.
#include <gtest/gtest.h>

#include <string>

#include "ORXMsgCatalog.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryDirectory.h"

namespace {

// Writes small catalog files into a temporary directory and reads them back through
// ORXMsgCatalog::BuildMessage. The catalog keeps its search directories and loaded files in state
// shared by the whole process, so the fixture resets it before and after each test and adds its
// own directory in between. Failed lookups show up as the default text, which no test file uses as
// a message. The last test writes no file and reads the catalog that comes with the library.
const ORXUnicodeString kDefault("DEFAULT");

// Passes catalog and key on unchanged, null included, and copies the answer into a std::string so
// that it compares by content.
std::string Message(const char* catalog, const char* key, const std::vector<ORXUnicodeString>& parameters = {}) {
  return ORXMsgCatalog::BuildMessage(catalog, key, parameters, kDefault).Text();
}

// A catalog directory of the test's own, searched after ORX_CATALOG_PATH.
class MsgCatalogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so that a catalog cached by an earlier test cannot answer for a file
    // this test writes.
    ORXMsgCatalog::ResetForTests();
    ORXMsgCatalog::AddSearchDirectory(_directory.Path().string());
  }
  void TearDown() override { ORXMsgCatalog::ResetForTests(); }

  TemporaryDirectory _directory{"vkt-catalog-test"};
};

TEST_F(MsgCatalogTest, ReadsWellFormedLinesAndSkipsTheOthers) {
  _directory.WriteFile("PlatformTestFormat.CATNls",
                       "// A comment line\n"
                       "\n"
                       "Plain = \"Hello\";\n"
                       "  Spaced   =   \"a  b\"  ;  \n"
                       "Escaped = \"say \\\"hi\\\" \\\\ done\\nnext \\t\";\n"
                       "Empty = \"\";\n"
                       "Commented = \"kept\"; // trailing comment\n"
                       "Windows = \"crlf\";\r\n"
                       "Replaced = \"first\";\n"
                       "Replaced = \"second\";\n"
                       "// Hidden = \"no\";\n"
                       "NoSemicolon = \"x\"\n"
                       "NoQuotes = x;\n"
                       "Unterminated = \"abc;\n"
                       "BackslashAtEnd = \"abc\\\n"
                       "Trailing = \"x\"; junk\n"
                       "NoEquals \"x\";\n"
                       "= \"no key\";\n"
                       "LastLine = \"without newline\";");
  struct Case {
    const char* key;
    const char* expected;
  };
  // A backslash before a quote, a backslash or n is resolved, while \t stays as two characters.
  // The later of two equal keys wins, and the carriage return of a Windows line is dropped.
  // LastLine follows all the malformed lines, so it also proves that a bad line does not end the
  // reading.
  const Case cases[] = {
      {"Plain", "Hello"},
      {"Spaced", "a  b"},
      {"Escaped", "say \"hi\" \\ done\nnext \\t"},
      {"Empty", ""},
      {"Commented", "kept"},
      {"Windows", "crlf"},
      {"Replaced", "second"},
      {"LastLine", "without newline"},
      {"Hidden", "DEFAULT"},
      {"NoSemicolon", "DEFAULT"},
      {"NoQuotes", "DEFAULT"},
      {"Unterminated", "DEFAULT"},
      {"BackslashAtEnd", "DEFAULT"},
      {"Trailing", "DEFAULT"},
      {"NoEquals", "DEFAULT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message("PlatformTestFormat", c.key), c.expected) << c.key;
}

TEST_F(MsgCatalogTest, AbsentTextsGiveTheDefault) {
  _directory.WriteFile("PlatformTestPresent.CATNls", "Key = \"text\";\n");
  struct Case {
    const char* name;
    const char* catalog;
    const char* key;
  };
  // Key exists in the file written above, so each default comes from the one argument that is
  // wrong.
  const Case cases[] = {
      {"absent key", "PlatformTestPresent", "Other"},
      {"absent catalog", "PlatformTestAbsent", "Key"},
      {"null key", "PlatformTestPresent", nullptr},
      {"null catalog", nullptr, "Key"},
      {"empty catalog name", "", "Key"},
      {"catalog name with a path", "../PlatformTestPresent", "Key"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message(c.catalog, c.key), "DEFAULT") << c.name;
  // Confirms that the catalog itself is readable, without which the defaults above would prove
  // nothing.
  EXPECT_EQ(Message("PlatformTestPresent", "Key"), "text");
}

TEST_F(MsgCatalogTest, ReplacesNumberedParametersOnce) {
  _directory.WriteFile("PlatformTestParameters.CATNls", "Move = \"from /p1 to /p2, /p3 stays, /p0 too\";\n");
  // Numbering starts at 1, so /p0 stays, and /p3 stays for want of a third value. The /p2 that
  // arrives inside the first value is not replaced again.
  EXPECT_EQ(Message("PlatformTestParameters", "Move", {"A/p2", "B"}), "from A/p2 to B, /p3 stays, /p0 too");
  EXPECT_EQ(Message("PlatformTestParameters", "Move"), "from /p1 to /p2, /p3 stays, /p0 too");
}

TEST_F(MsgCatalogTest, ReadsEachCatalogOnceUntilReset) {
  _directory.WriteFile("PlatformTestCached.CATNls", "Key = \"old\";\n");
  EXPECT_EQ(Message("PlatformTestCached", "Key"), "old");
  _directory.WriteFile("PlatformTestCached.CATNls", "Key = \"new\";\n");
  // The file on disk already says new; the old text shows that it was not read again.
  EXPECT_EQ(Message("PlatformTestCached", "Key"), "old");

  ORXMsgCatalog::ResetForTests();
  // The directory is added again after the reset, just as in SetUp.
  ORXMsgCatalog::AddSearchDirectory(_directory.Path().string());
  EXPECT_EQ(Message("PlatformTestCached", "Key"), "new");
}

TEST_F(MsgCatalogTest, EnvironmentPathComesBeforeAddedDirectories) {
  const TemporaryDirectory first("vkt-catalog-path");
  first.WriteFile("PlatformTestOrder.CATNls", "Key = \"from the environment path\";\n");
  _directory.WriteFile("PlatformTestOrder.CATNls", "Key = \"from the added directory\";\n");
  _directory.WriteFile("PlatformTestAddedOnly.CATNls", "Key = \"added only\";\n");
  // The path starts with a directory that does not exist, followed by an empty entry between the
  // two colons. Neither may stop the search before it reaches the real directory.
  const std::string path = "/nonexistent-vkt-directory::" + first.Path().string();
  const ScopedEnvironmentVariable catalogPath("ORX_CATALOG_PATH", path.c_str());

  EXPECT_EQ(Message("PlatformTestOrder", "Key"), "from the environment path");
  // This catalog is missing from the environment path, so the search has to go on to the added
  // directory.
  EXPECT_EQ(Message("PlatformTestAddedOnly", "Key"), "added only");
}

TEST_F(MsgCatalogTest, ShippedCatalogHasBothWarningTexts) {
  for (const char* key : {"InfiniteLoopWarningMsg", "UnsolvableDelayModeWarningMsg"}) {
    const std::string text = Message("VKTTimeSolverService", key);
    EXPECT_NE(text, "DEFAULT") << key;
    // An entry with empty text is well formed and would pass the check against the default, so it
    // is ruled out separately.
    EXPECT_FALSE(text.empty()) << key;
  }
}

}  // namespace
