// Platform services: traces, environment, files, preferences, the default
// tolerance and model-change notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ORXEnvironment.h"
#include "ORXFile.h"
#include "ORXModify.h"
#include "ORXSysPreferenceRepository.h"
#include "ORXTolerance.h"
#include "ORXTrace.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryDirectory.h"
#include "support/FileText.h"

namespace {

// Captures every trace line as "trace name|line" while the test runs.
class TraceCaptureTest : public testing::Test {
 protected:
  // The sink captures this fixture by pointer, so it must not outlive the test that installed it.
  void SetUp() override {
    ORXTrace::SetSink(
        [this](const std::string& traceName, const std::string& line) { _lines.push_back(traceName + "|" + line); });
  }
  // An empty sink takes the capture away before the fixture is destroyed. Without this, a later
  // trace would call a lambda whose this pointer dangles, and TraceOutputTest, which needs the
  // real streams, would find its lines diverted.
  void TearDown() override { ORXTrace::SetSink({}); }

  // Lines stay in order of arrival, so tests can compare the list as a whole.
  std::vector<std::string> _lines;
};

TEST_F(TraceCaptureTest, SinkReceivesTheTraceNameAndEachLine) {
  ORXTrace trace("PlatformTestTr", "Traces of the platform tests", 0, "STDERR", 1024);
  trace.TraPutLN("plain");
  // Text and number are joined with nothing between them: the space in "Entering X 3" comes from
  // the text, and "count=" with -12 gives "count=-12".
  trace.TraPutLN("Entering X ", 3);
  trace.TraPutLN("count=", -12);
  // A null text counts as empty text and still produces a line. With a number after it, only the
  // number follows the bar.
  trace.TraPutLN(nullptr);
  trace.TraPutLN(nullptr, 5);
  const std::vector<std::string> expected = {"PlatformTestTr|plain", "PlatformTestTr|Entering X 3",
                                             "PlatformTestTr|count=-12", "PlatformTestTr|", "PlatformTestTr|5"};
  EXPECT_EQ(_lines, expected);
}

// Uses no fixture, so no sink is set and the trace has to choose a stream itself.
TEST(TraceOutputTest, WithoutSinkOnlyATraceNamedInTheEnvironmentWrites) {
  struct Case {
    const char* output;
    const char* variable;
    const char* expectedStdout;
    const char* expectedStderr;
  };
  // A null variable stands for one that is not defined, and those rows expect silence on both
  // streams, whichever output the trace names.
  const Case cases[] = {
      {"STDOUT", "1", "line 7\n", ""}, {"STDERR", "1", "", "line 7\n"}, {"STDOUT", "", "line 7\n", ""},
      {"STDOUT", nullptr, "", ""},     {"STDERR", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // Declared before the trace and destroyed after it, so the variable holds its value for the
    // trace's whole life, whether the trace looks at it when built or when writing.
    const ScopedEnvironmentVariable variable("PlatformTestOutputTr", c.variable);
    ORXTrace trace("PlatformTestOutputTr", "", 0, c.output, 1024);
    // Both streams are captured in each case, so a line sent to the wrong one fails the test too.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    trace.TraPutLN("line ", 7);
    // Fetching the text also ends the capture. Both fetches come before the expectations, so that
    // failure messages reach the real output.
    const std::string written = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string name = std::string(c.output) + (c.variable ? " enabled" : " disabled");
    EXPECT_EQ(written, c.expectedStdout) << name;
    EXPECT_EQ(errors, c.expectedStderr) << name;
  }
}

TEST(EnvironmentTest, AnswersDefinedVariablesAndNullOtherwise) {
  EXPECT_EQ(ORXGetEnv(nullptr), nullptr);
  {
    // The inner block limits the variable's life; the check after the block relies on the
    // destructor having removed it.
    const ScopedEnvironmentVariable variable("PlatformTestVariable", "value");
    EXPECT_STREQ(ORXGetEnv("PlatformTestVariable"), "value");
  }
  EXPECT_EQ(ORXGetEnv("PlatformTestVariable"), nullptr);
}

class FileTest : public testing::Test {
 protected:
  std::string PathOf(const char* name) const { return (_directory.Path() / name).string(); }

  std::string ContentOf(const char* name) const { return ReadFile(_directory.Path() / name); }

  // Opens `name` with `mode`, writes `text` and closes it, checking each step.
  void WriteWithMode(const char* name, const char* mode, const std::string& text) const {
    ORXFile* file = nullptr;
    // The string returned by PathOf lives until the end of this full expression, which keeps
    // c_str() valid during the call. A failing ASSERT leaves only this helper, not the test that
    // called it, so the test would carry on.
    ASSERT_EQ(ORXFOpen(PathOf(name).c_str(), mode, file), S_OK);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ORXFWrite(file, text.data(), text.size()), S_OK);
    EXPECT_EQ(ORXFClose(file), S_OK);
  }

  TemporaryDirectory _directory{"vkt-file-test"};
};

// The second "w" drops "discarded" and "a" adds to what is there, giving "first second". Each step
// closes its file before the next one opens it, so nothing waits in a buffer when the content is
// read.
TEST_F(FileTest, WriteModeReplacesAndAppendModeExtends) {
  WriteWithMode("out.txt", "w", "discarded");
  WriteWithMode("out.txt", "w", "first");
  WriteWithMode("out.txt", "a", " second");
  EXPECT_EQ(ContentOf("out.txt"), "first second");
}

TEST_F(FileTest, OpeningInAMissingDirectoryFailsWithANullFile) {
  ORXFile* file = nullptr;
  // A successful open first makes the pointer non-null. Only then does the null check below prove
  // that a failed open resets it, rather than leaving it as it was.
  ASSERT_EQ(ORXFOpen(PathOf("present.txt").c_str(), "w", file), S_OK);
  // Keeps the open file reachable for closing, since the next call overwrites the other pointer.
  ORXFile* opened = file;
  const std::string path = PathOf("missing") + "/out.txt";
  // Failure codes are negative HRESULT values; the test asks for failure without fixing which code
  // it is.
  EXPECT_LT(ORXFOpen(path.c_str(), "w", file), 0);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(ORXFClose(opened), S_OK);
}

TEST_F(FileTest, NullArgumentsAreRefused) {
  ORXFile* file = nullptr;
  EXPECT_EQ(ORXFOpen(nullptr, "w", file), E_INVALIDARG);
  EXPECT_EQ(ORXFOpen(PathOf("out.txt").c_str(), nullptr, file), E_INVALIDARG);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(ORXFWrite(nullptr, "x", 1), E_INVALIDARG);
  EXPECT_EQ(ORXFClose(nullptr), E_INVALIDARG);

  ASSERT_EQ(ORXFOpen(PathOf("out.txt").c_str(), "w", file), S_OK);
  EXPECT_EQ(ORXFWrite(file, nullptr, 1), E_INVALIDARG);
  // A null buffer is refused only when there are bytes to take from it: a size of 1 fails, a size
  // of 0 succeeds.
  EXPECT_EQ(ORXFWrite(file, nullptr, 0), S_OK);
  EXPECT_EQ(ORXFClose(file), S_OK);
}

class PreferenceTest : public testing::Test {
 protected:
  // Repositories are found by name and outlive the test that made them. Two tests use the same
  // name, and one of them starts by expecting that it does not exist, so each test has to clean
  // up.
  void TearDown() override { ORXSysPreferenceRepository::DeleteAllRepositories(); }
};

TEST_F(PreferenceTest, ReadAnswersStoredKeysAndLeavesTheValueOtherwise) {
  ORXSysPreferenceRepository* repository =
      ORXSysPreferenceRepository::CreatePreferenceRepository("PlatformTestPreferences");
  ASSERT_NE(repository, nullptr);
  repository->WritePreference("TimeDisplayed", 2);
  // Writing the same key again replaces the value, so the read below gives 5, not 2.
  repository->WritePreference("TimeDisplayed", 5);
  // A null key stores nothing: the read with a null key still fails below.
  repository->WritePreference(nullptr, 9);

  struct Case {
    const char* key;
    HRESULT result;
    int value;
  };
  const Case cases[] = {{"TimeDisplayed", S_OK, 5}, {"Other", E_FAIL, 77}, {nullptr, E_FAIL, 77}};
  for (const Case& c : cases) {
    // 77 is never stored, so finding it afterwards shows that a failed read left the caller's
    // variable alone.
    int value = 77;
    EXPECT_EQ(repository->ReadPreference(c.key, value, 1), c.result) << (c.key ? c.key : "null");
    EXPECT_EQ(value, c.value) << (c.key ? c.key : "null");
  }
}

TEST_F(PreferenceTest, RepositoriesExistFromCreationToDeletion) {
  EXPECT_EQ(ORXSysPreferenceRepository::GetPreferenceRepository("PlatformTestPreferences"), nullptr);
  ORXSysPreferenceRepository* created =
      ORXSysPreferenceRepository::CreatePreferenceRepository("PlatformTestPreferences");
  created->WritePreference("Key", 1);
  // Creating under a name in use hands back the existing object with its content, which is why
  // "Key" can still be read below.
  EXPECT_EQ(ORXSysPreferenceRepository::CreatePreferenceRepository("PlatformTestPreferences"), created);
  EXPECT_EQ(ORXSysPreferenceRepository::GetPreferenceRepository("PlatformTestPreferences"), created);
  int value = 0;
  EXPECT_EQ(created->ReadPreference("Key", value, 1), S_OK);

  // From here on the test looks the repository up by name only and no longer uses the pointer to
  // it.
  ORXSysPreferenceRepository::DeletePreferenceRepository("PlatformTestPreferences");
  EXPECT_EQ(ORXSysPreferenceRepository::GetPreferenceRepository("PlatformTestPreferences"), nullptr);
}

TEST_F(PreferenceTest, NullNamesFindAndCreateNothing) {
  EXPECT_EQ(ORXSysPreferenceRepository::GetPreferenceRepository(nullptr), nullptr);
  EXPECT_EQ(ORXSysPreferenceRepository::CreatePreferenceRepository(nullptr), nullptr);
  // Nothing to compare here: the call only has to return.
  ORXSysPreferenceRepository::DeletePreferenceRepository(nullptr);
}

using ToleranceTest = TraceCaptureTest;

TEST_F(ToleranceTest, DefaultToleranceIsOneObjectWithASmallEpsilon) {
  const ORXTolerance& tolerance = ORXGetDefaultTolerance();
  EXPECT_EQ(tolerance.Epsilon(), 1e-8);
  // Compares addresses, not values: each call must hand out the same object.
  EXPECT_EQ(&ORXGetDefaultTolerance(), &tolerance);
  EXPECT_EQ(tolerance.ErrorCount(), 0);
  EXPECT_TRUE(_lines.empty());
}

TEST_F(ToleranceTest, ToleranceErrorReportsTheCountAndClearsIt) {
  // A local object, because the default tolerance is shared and the test above expects its error
  // count to be 0.
  ORXTolerance tolerance(0.5);
  tolerance.RaiseError();
  tolerance.RaiseError();
  ORXToleranceError(tolerance);
  EXPECT_EQ(tolerance.ErrorCount(), 0);
  // An ASSERT, since the lines below index the first element. Two raised errors give one line
  // ending in " 2", not a line for each.
  ASSERT_EQ(_lines.size(), 1u);
  EXPECT_TRUE(_lines[0].starts_with("ORXTolerance|")) << _lines[0];
  EXPECT_TRUE(_lines[0].ends_with(" 2")) << _lines[0];
}

// A plain component for notifications to be about; released by the test.
class ModifyTest : public testing::Test {
 protected:
  // Gives back the reference that came with new. It runs after the test body, so the object
  // outlives notifications that point to it without holding a reference.
  ~ModifyTest() override { _object->Release(); }

  ORXBaseUnknown* _object = new ORXBaseUnknown();
};

TEST_F(ModifyTest, CloneCopiesTheContentIntoANewObject) {
  ORXModify* original = new ORXModify(_object, ORXBaseUnknown::ClassId(), 4);
  ORXModify* clone = original->Clone();
  // The original goes before the clone is read, so the checks below cannot pass on content that
  // the clone merely borrows.
  original->Release();

  EXPECT_EQ(clone->GetModifiedObject(), _object);
  EXPECT_EQ(clone->GetInterfaceId(), ORXBaseUnknown::ClassId());
  EXPECT_EQ(clone->GetInformation(), 4);
  // The clone starts with a count of its own, and the single Release at the end matches it.
  EXPECT_EQ(clone->ReferenceCountForTests(), 1u);
  EXPECT_EQ(_object->ReferenceCountForTests(), 1u) << "a notification holds no reference";
  clone->Release();
}

TEST_F(ModifyTest, DescribesItselfAsASystemComponentClass) {
  ORXModify* notification = new ORXModify(_object, ORXBaseUnknown::ClassId(), 1);
  EXPECT_STREQ(notification->IsA(), "ORXModify");
  EXPECT_EQ(notification->IsAKindOf("ORXBaseUnknown"), 1);
  const ORXMetaClass* meta = notification->GetMetaObject();
  EXPECT_EQ(meta->TypeOfClass(), ORXComponentClass);
  // Metaclasses are compared by address, so the base must be the very object that
  // ORXBaseUnknown::MetaObject() returns.
  EXPECT_EQ(meta->BaseMetaClass(), ORXBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->SecondName(), "ORXNull");
  EXPECT_STREQ(meta->FrameworkName(), "ORXSystem");
  notification->Release();
}

}  // namespace
