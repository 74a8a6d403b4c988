// The module's load and unload, its trace and warning texts, its marker,
// and the meta-classes of its classes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ORXMsgCatalog.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTModelTimeSolver.h"
#include "VKTNavigateNotify.h"
#include "VKTTimeSolverResults.h"
#include "auxiliary/VKTTimedActivityFakeNode.h"
#include "passes/TraceCapture.h"
#include "platform/ScopedEnvironmentVariable.h"
#include "platform/TemporaryDirectory.h"
#include "service/SolveCoreTestSupport.h"

namespace solve_core_tests {
namespace {

// Reads the catalogs afresh and loads the module again.
void ReloadModule() {
  // The catalogs are reset between unload and load, so that the load cannot pick up texts read
  // from an earlier search path.
  VKTTimeSolverModuleUnload();
  ORXMsgCatalog::ResetForTests();
  VKTTimeSolverModuleLoad();
}

// Loaded before any test asks: the dictionary already finds the fake
// activity's extension.
TEST(Module, IsLoadedWhenTheProgramStarts) {
  EXPECT_TRUE(VKTTimeSolverModuleIsLoaded());
  VKTTimedActivityFakeNode* fakeNode = new VKTTimedActivityFakeNode();
  // Building the typed handle asks the fake node for the activity interface; a null handle would
  // mean that the extension is not registered.
  EXPECT_FALSE(VKTITimedActivity_var(fakeNode).IsNull());
  fakeNode->Release();

  ORXTrace* trace = VKTSolverTrace();
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->GetName(), "VKTSOLVERTr");
  EXPECT_EQ(trace->GetDescription(), "Traces for module VKTSOLVER");
}

// Entry points load the module only once by themselves: after an explicit
// unload they find it unloaded, trace nothing and hand out empty texts.
TEST(Module, AnExplicitUnloadLastsUntilTheNextLoad) {
  TraceCapture trace;
  VKTTimeSolverModuleUnload();

  EXPECT_FALSE(VKTTimeSolverModuleIsLoaded());
  EXPECT_EQ(VKTSolverTrace(), nullptr);
  // Both forms of the trace call must be harmless while there is no trace object to write to.
  VKTTrace("dropped");
  VKTTrace("dropped ", 1);
  VKTModelTimeSolver* solver = new VKTModelTimeSolver();
  solver->Release();
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_TRUE(VKTInfiniteLoopWarningText().IsEmpty());
  EXPECT_TRUE(VKTUnsolvableDelayModeWarningText().IsEmpty());
  // Asked again at the end, because the trace calls, the solver and the text getters above must
  // not have loaded the module behind the test's back.
  EXPECT_FALSE(VKTTimeSolverModuleIsLoaded());

  // The module state is shared by the whole program, so the test also has to load it again for the
  // tests that run after it.
  VKTTimeSolverModuleLoad();
  VKTTrace("kept ", 7);
  // The text and the number are joined, "kept " and 7 giving "kept 7". As this is the only line,
  // the dropped traces are not made up for after the load.
  EXPECT_EQ(trace.lines, std::vector<std::string>{"kept 7"});
  const ORXUnicodeString catalogText =
      ORXMsgCatalog::BuildMessage("VKTTimeSolverService", "UnsolvableDelayModeWarningMsg");
  // Rules out that the comparison below passes merely because both texts are empty.
  EXPECT_FALSE(catalogText.IsEmpty());
  EXPECT_EQ(VKTUnsolvableDelayModeWarningText(), catalogText);
  EXPECT_EQ(VKTInfiniteLoopWarningText(),
            ORXMsgCatalog::BuildMessage("VKTTimeSolverService", "InfiniteLoopWarningMsg"));
}

// A catalog file on the search path gives its texts; a key that no file
// gives (the file lacks it, or there is no file at all) takes the library's
// own text, which is the text of the shipped catalog as the test's own
// search path reads it from the source tree.
TEST(Module, KeysThatNoCatalogFileGivesTakeTheLibrarysOwnTexts) {
  const char* const keys[] = {"InfiniteLoopWarningMsg",    "UnsolvableDelayModeWarningMsg", "ValueOutOfRangeWarningMsg",
                              "TimesOutOfRangeWarningMsg", "SolversLeftOutWarningMsg",      "OutOfMemoryWarningMsg"};
  // The texts are collected before the search path is changed, since afterwards the same call
  // would look in the temporary directories.
  std::map<std::string, std::string> shipped;
  for (const char* key : keys) {
    shipped[key] = ORXMsgCatalog::BuildMessage("VKTTimeSolverService", key).Text();
    ASSERT_FALSE(shipped[key].empty()) << key;
  }
  const TemporaryDirectory withFile("vkt-module-catalog");
  // The file gives one key only, so the other five have to fall back although a catalog was found.
  withFile.WriteFile("VKTTimeSolverService.CATNls", "UnsolvableDelayModeWarningMsg = \"Delay.\";\n");
  const TemporaryDirectory withoutFile("vkt-module-no-catalog");

  for (const TemporaryDirectory* directory : {&withFile, &withoutFile}) {
    SCOPED_TRACE(directory->Path().string());
    {
      // The variable is changed only within this inner block, which ends before the last reload of
      // the pass.
      const ScopedEnvironmentVariable catalogPath("ORX_CATALOG_PATH", directory->Path().c_str());
      ReloadModule();
      EXPECT_EQ(VKTInfiniteLoopWarningText().Text(), shipped["InfiniteLoopWarningMsg"]);
      // The one text that differs between the two passes: "Delay." from the file, the library's
      // own text without it.
      EXPECT_EQ(VKTUnsolvableDelayModeWarningText().Text(),
                directory == &withFile ? "Delay." : shipped["UnsolvableDelayModeWarningMsg"]);
      EXPECT_EQ(VKTValueOutOfRangeWarningText().Text(), shipped["ValueOutOfRangeWarningMsg"]);
      EXPECT_EQ(VKTTimesOutOfRangeWarningText().Text(), shipped["TimesOutOfRangeWarningMsg"]);
      EXPECT_EQ(VKTSolversLeftOutWarningText().Text(), shipped["SolversLeftOutWarningMsg"]);
      EXPECT_EQ(VKTOutOfMemoryWarningText().Text(), shipped["OutOfMemoryWarningMsg"]);

      // A cycle makes the solver hand out the warning, which shows that the fallback text also
      // reaches the caller of a solve and not just the getter.
      ActivityTree loop = ActivityTreeBuilder("Project")
                              .Child("A", 1.0)
                              .Child("B", 1.0)
                              .Precedence("A", "B")
                              .Precedence("B", "A")
                              .Build();
      VKTModelTimeSolver* solver = new VKTModelTimeSolver();
      ORXUnicodeString warnings("earlier");
      solver->FullSolve(loop.Handle("A"), warnings, 0, 1);
      solver->Release();
      EXPECT_EQ(warnings.Text(), shipped["InfiniteLoopWarningMsg"]);
    }
    // Runs after the search path has been restored, so the next pass and later tests do not keep
    // the texts of a temporary directory.
    ReloadModule();
  }
}

TEST(Module, TheMarkerAnswersOne) { EXPECT_EQ(BRONWIK_Quor2_INTERNAL_VKTTimeSolver(), 1); }

TEST(ModuleMetaClasses, EachClassKnowsItsNameAndItsBases) {
  struct Case {
    ORXBaseUnknown* object;
    const char* className;
    // The nearest base comes first, because the front entry is compared with the direct base
    // meta-class; the entries after it are bases further up.
    std::vector<const char*> kindsOf;
  };
  VKTUnitTimeSolver* unitSolver = new VKTUnitTimeSolver(VKTITimedActivity_var());
  // Each row creates its object and so owns one reference, which the loop gives back after its
  // checks.
  const Case cases[] = {
      {new VKTModelTimeSolver(), "VKTModelTimeSolver", {"ORXBaseUnknown"}},
      {new VKTTimeSolverResults(), "VKTTimeSolverResults", {"ORXBaseUnknown"}},
      {new VKTNavigateNotify(nullptr, VKTNavigatedNone), "VKTNavigateNotify", {"ORXModify", "ORXBaseUnknown"}},
      {new VKTTimeSolverService(nullptr, 0), "VKTTimeSolverService", {"ORXBaseUnknown"}},
      {unitSolver, "VKTUnitTimeSolver", {"VKTGenericUnitTimeSolver", "ORXBaseUnknown"}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.className);
    const ORXMetaClass* meta = testCase.object->GetMetaObject();
    EXPECT_STREQ(testCase.object->IsA(), testCase.className);
    EXPECT_STREQ(meta->ClassName(), testCase.className);
    EXPECT_EQ(meta->TypeOfClass(), ORXComponentClass);
    EXPECT_STREQ(meta->SecondName(), "ORXNull");
    EXPECT_STREQ(meta->FrameworkName(), "VKTTimeSolver");
    // Stops the test before the base meta-class is dereferenced in the next check.
    ASSERT_NE(meta->BaseMetaClass(), nullptr);
    EXPECT_STREQ(meta->BaseMetaClass()->ClassName(), testCase.kindsOf.front());
    EXPECT_EQ(testCase.object->IsAKindOf(testCase.className), 1);
    for (const char* base : testCase.kindsOf) EXPECT_EQ(testCase.object->IsAKindOf(base), 1) << base;
    // None of the listed classes derives from this one, so the answer 0 shows that IsAKindOf does
    // not simply agree to every name.
    EXPECT_EQ(testCase.object->IsAKindOf("VKTModelCustomizedTimeSolver"), 0);
    testCase.object->Release();
  }
}

// CreateItself answers null for these classes, so there is no object to release; the tests make
// them with new instead.
TEST(ModuleMetaClasses, ThePublicClassesAreNotCreatedThroughTheirMetaClass) {
  EXPECT_EQ(VKTModelTimeSolver::CreateItself(), nullptr);
  EXPECT_EQ(VKTModelCustomizedTimeSolver::CreateItself(), nullptr);
  EXPECT_EQ(VKTTimeSolverResults::CreateItself(), nullptr);
  EXPECT_EQ(VKTNavigateNotify::CreateItself(), nullptr);
}

}  // namespace
}  // namespace solve_core_tests
