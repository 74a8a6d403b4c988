// How vkt-solve writes its report and chart files: kept permission bits,
// links written through, FIFOs and /dev/stdout written directly, refused
// paths, and nothing replaced when the run ends with status 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace {

namespace fs = std::filesystem;
using cli_test::ReadFile;
using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;
using cli_test::WriteFile;

// Activity A is the one child of P and lasts 2, so the CSV report has the row "11,A,A,0,2": time
// type 11, the id, the name (the id again, as none is given), start 0 and end 2. The tests below
// look for that row to tell a newly written report from the "old" text that they put in place
// first.
const char* const model = R"({"root": {"id": "P", "children": [{"id": "A", "duration": 2}]}})";

class OutputFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (scratch.Path() / name).string(); }
  std::string Model() const { return scratch.File("m.json", model); }
  // Follows links, as stat does, so for a link this is the mode of its target. The mask 07777
  // drops the file type bits and keeps the permission, set-id and sticky bits. A failed stat is
  // reported but does not end the test, because ASSERT macros cannot be used in a function that
  // returns a value; the zeroed status then yields mode 0.
  mode_t Mode(const std::string& name) const {
    struct stat status {};
    EXPECT_EQ(::stat(Path(name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  }
  ScratchDirectory scratch;
};

TEST_F(OutputFileTest, ReplacedFilesKeepTheirPermissionBits) {
  // Several modes are tried because a file created anew would get one default mode, which could
  // match a single expected value by chance. From the second round on, the files are those that
  // the tool itself wrote in the round before.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
    WriteFile(Path("out.csv"), "old");
    WriteFile(Path("chart.svg"), "old");
    // The mode is set with chmod and not at creation, since the umask applies to newly created
    // files but not to chmod.
    ASSERT_EQ(::chmod(Path("out.csv").c_str(), mode), 0);
    ASSERT_EQ(::chmod(Path("chart.svg").c_str(), mode), 0);
    const ToolRun run = RunTool({"--format", "csv", "--output", Path("out.csv"), "--gantt", Path("chart.svg"), Model()});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(Mode("out.csv"), mode);
    EXPECT_EQ(Mode("chart.svg"), mode);
    // Without this check, a tool that left the files alone would also keep their modes and pass.
    EXPECT_NE(ReadFile(Path("out.csv")).find("11,A,A,0,2"), std::string::npos);
  }
}

TEST_F(OutputFileTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory(scratch.Path() / "real");
  WriteFile(Path("real/out.csv"), "old");
  ASSERT_EQ(::chmod(Path("real/out.csv").c_str(), 0600), 0);
  // A relative link target is resolved from the directory that holds the link. The chain is
  // link.csv -> hop -> real/out.csv, two links long and ending in another directory, so following
  // one link is not enough to reach the file.
  fs::create_symlink("real/out.csv", scratch.Path() / "hop");
  fs::create_symlink("hop", scratch.Path() / "link.csv");
  const ToolRun run = RunTool({"--format", "csv", "--output", Path("link.csv"), Model()});
  ASSERT_EQ(run.status, 0) << run.messages;
  // is_symlink looks at the entry itself and does not follow it. Renaming a finished file over
  // link.csv would turn the entry into a regular file and fail here.
  EXPECT_TRUE(fs::is_symlink(scratch.Path() / "link.csv"));
  EXPECT_TRUE(fs::is_symlink(scratch.Path() / "hop"));
  EXPECT_NE(ReadFile(Path("real/out.csv")).find("11,A,A,0,2"), std::string::npos);
  EXPECT_EQ(Mode("real/out.csv"), 0600u);
  EXPECT_EQ(fs::directory_iterator(scratch.Path() / "real")->path().filename(), "out.csv")
      << "no temporary file is left beside the target";
}

TEST_F(OutputFileTest, FifoAndStandardOutputAreWrittenDirectly) {
  ASSERT_EQ(::mkfifo(Path("pipe.csv").c_str(), 0600), 0);
  // Held open for reading, the FIFO takes the small report into its buffer.
  const int reader = ::open(Path("pipe.csv").c_str(), O_RDONLY | O_NONBLOCK);
  // With O_NONBLOCK, opening a FIFO for reading returns at once. A blocking open would wait for a
  // writer, and the writer is the tool run that starts only after this line.
  ASSERT_GE(reader, 0);
  const ToolRun run = RunTool({"--format", "csv", "--output", Path("pipe.csv"), Model()});
  EXPECT_EQ(run.status, 0) << run.messages;
  char buffer[4096];
  // The tool has ended by now, but its bytes stay in the FIFO as long as this reader is open. If
  // nothing was written, the read returns 0 and does not block, because no writer is left.
  const ssize_t count = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  // This must stop the test before the cast below: a count of -1 would become a huge length for
  // the string.
  ASSERT_GT(count, 0);
  EXPECT_NE(std::string(buffer, static_cast<std::size_t>(count)).find("11,A,A,0,2"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat(Path("pipe.csv").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is not replaced by a file";

  const ToolRun toStandardOutput = RunTool({"--format", "csv", "--output", "/dev/stdout", Model()});
  EXPECT_EQ(toStandardOutput.status, 0) << toStandardOutput.messages;
  // rfind with position 0 can match only at the start, so this tests that the output begins with
  // the CSV header.
  EXPECT_EQ(toStandardOutput.output.rfind("time_type,id,name,start,end\n", 0), 0u) << toStandardOutput.output;
}

TEST_F(OutputFileTest, PathsThatWouldLoseDataAreInputErrors) {
  const std::string modelPath = Model();
  // The link ends in .svg so that the check of the extension lets it pass and the comparison with
  // the model file has to refuse it.
  fs::create_symlink("m.json", scratch.Path() / "alias.svg");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The model file is named by its own path, by a detour through the parent directory and by a
  // link, so comparing path texts would miss two of the three. An empty path is given both as a
  // separate argument and after an equals sign. The name ".svg" is refused although it ends in the
  // extension, because nothing stands before it.
  const Case cases[] = {
      {{"--output", modelPath, modelPath}, "--output " + modelPath + ": this is the model file; write the output elsewhere"},
      {{"--output", Path("../" + scratch.Path().filename().string() + "/m.json"), modelPath}, "this is the model file"},
      {{"--gantt", Path("alias.svg"), modelPath}, "--gantt " + Path("alias.svg") + ": this is the model file"},
      {{"--output", Path("c.svg"), "--gantt", Path("c.svg"), modelPath}, "--output and --gantt name the same file"},
      {{"--output", "", modelPath}, "--output needs a file name, not an empty path"},
      {{"--gantt=", modelPath}, "--gantt needs a file name, not an empty path"},
      {{"--gantt", Path("chart.png"), modelPath}, "--gantt writes an SVG picture: expected a FILE ending in .svg"},
      {{"--gantt", Path("dir/.svg"), modelPath}, "expected a FILE ending in .svg"},
  };
  for (const Case& refused : cases) {
    const ToolRun run = RunTool(refused.arguments);
    EXPECT_EQ(run.status, 2) << refused.message;
    EXPECT_NE(run.messages.find(refused.message), std::string::npos) << run.messages;
    // Read again after each refusal: the status and message alone would not show that the model
    // was overwritten before the run gave up.
    EXPECT_EQ(ReadFile(modelPath), model);
  }
  EXPECT_FALSE(fs::exists(scratch.Path() / "chart.png"));
  // The model comes from standard input, redirected from the very file the report would replace.
  const ToolRun fromInput = RunTool({"--html", "/dev/stdin", "-"}, model);
  // The model is named "-" and the output /dev/stdin, so the two texts differ; what they share is
  // the file behind standard input.
  EXPECT_EQ(fromInput.status, 2);
  EXPECT_NE(fromInput.messages.find("--html /dev/stdin: this is the model file"), std::string::npos)
      << fromInput.messages;
  // The counterparts that must be accepted: a model from standard input with an unrelated output
  // file, and the chart extension in capital letters.
  EXPECT_EQ(RunTool({"--output", Path("out.csv"), "-"}, model).status, 0);
  EXPECT_EQ(RunTool({"--gantt", Path("upper.SVG"), modelPath}).status, 0);
}

// Every file is prepared before any is put in place: a report that cannot
// be written leaves the chart as it was, and the reverse.
TEST_F(OutputFileTest, NothingIsReplacedWhenTheRunEndsWithStatusTwo) {
  const std::string modelPath = Model();
  WriteFile(Path("chart.svg"), "old chart");
  WriteFile(Path("out.csv"), "old report");
  // In the first two cases one file can be written and the other lies in a directory that does not
  // exist, once for the report and once for the chart. In the third both paths are fine and the
  // edit fails, as the model has no activity Nobody.
  const std::vector<std::vector<std::string>> faults = {
      {"--gantt", Path("chart.svg"), "--output", Path("missing/out.csv"), modelPath},
      {"--gantt", Path("missing/chart.svg"), "--output", Path("out.csv"), modelPath},
      {"--gantt", Path("chart.svg"), "--output", Path("out.csv"), "--set-duration", "Nobody=1", modelPath},
  };
  for (const std::vector<std::string>& arguments : faults) {
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 2) << run.messages;
    EXPECT_EQ(ReadFile(Path("chart.svg")), "old chart") << run.messages;
    EXPECT_EQ(ReadFile(Path("out.csv")), "old report") << run.messages;
  }
  std::vector<std::string> entries = scratch.Entries();
  // Sorted so that the comparison does not depend on the order in which the directory is listed.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"chart.svg", "m.json", "out.csv"})) << "no temporary file is left";
}

}  // namespace
