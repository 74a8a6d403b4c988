// How vkt-solve writes its report and chart files: all or none, kept
// permission bits, owner and hard links, links written through and loops of
// links refused, FIFOs and /dev/stdout written directly, refused paths, and
// no temporary file left behind by a failure, a signal or a file-size limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliTestSupport.h"

namespace {

namespace fs = std::filesystem;
using cli_test::ReadFile;
using cli_test::RunTool;
using cli_test::ScratchDirectory;
using cli_test::ToolRun;
using cli_test::WriteFile;

// One activity of 2, so the CSV report has the row 11,A,A,0,2: time type, id, name, start and end.
// A has no name of its own, and its id stands in that column.
const char* const model = R"({"root": {"id": "P", "children": [{"id": "A", "duration": 2}]}})";

// A flat model of `count` activities of 1: its CSV report has a line of some
// 20 bytes per activity, its page and chart more.
std::string FlatModel(int count) {
  std::string text = R"({"root": {"id": "P", "children": [)";
  for (int index = 0; index < count; ++index) {
    // The comma goes before each activity but the first, since JSON allows none after the last.
    // The ids a0, a1 and so on keep the activities distinct.
    text += (index == 0 ? "" : ",") + std::string(R"({"id": "a)") + std::to_string(index) + R"(", "duration": 1})";
  }
  return text + "]}}";
}

// The tool started in `folder` with its standard output into a pipe that the
// test reads, or into the file `outputFile`, and files limited to
// `fileSizeLimit` bytes; its messages are kept aside.
class StartedTool {
 public:
  // Relative paths in `arguments` and `outputFile` are resolved in `folder`, because the child
  // changes into it before it opens anything. The constructor returns while the tool is still
  // running, so a test can act in the middle of a write.
  StartedTool(const fs::path& folder, const std::vector<std::string>& arguments, const std::string& outputFile = "",
              rlim_t fileSizeLimit = RLIM_INFINITY) {
    std::vector<std::string> words = {VKT_SOLVE_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // execv wants pointers to writable characters with a null at the end. They point into `words`,
    // which must therefore stay unchanged until the exec. This list and the path of the messages
    // are built before the fork, as the child should not allocate memory.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string messagesPath = (_streams.Path() / "stderr").string();
    int ends[2] = {-1, -1};
    // Without a pipe both ends stay -1, and the child then leaves with 126 at its check of the
    // descriptors.
    if (outputFile.empty() && ::pipe(ends) != 0) ADD_FAILURE() << "no pipe";
    // The soft and the hard limit are the same, so the tool cannot raise its own limit again.
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    _process = ::fork();
    // Status 126 means that the setup failed and 127 that the exec did, so neither can be taken
    // for the tool's own status 2. The child leaves by _exit, which skips the exit handlers and
    // buffers copied from the test process.
    if (_process == 0) {
      // Only calls that are safe after a fork, up to exec.
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      const int output = outputFile.empty() ? ends[1] : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int messages = ::open(messagesPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0 || messages < 0 || ::dup2(output, 1) < 0 || ::dup2(messages, 2) < 0) ::_exit(126);
      // The test must hold the only reading end. If the child kept this one, closing the test's
      // end would not break the pipe and the tool would wait in its write forever.
      if (outputFile.empty()) ::close(ends[0]);
      // An ignored signal stays ignored across exec, so a test run started with SIGINT or SIGPIPE
      // ignored would change the results. The defaults make the outcome depend on the tool alone.
      for (const int signal : {SIGINT, SIGTERM, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // The parent gives up its writing end, so that a read can see the end of the output once the
    // tool has ended.
    if (outputFile.empty()) {
      ::close(ends[1]);
      _output = ends[0];
    }
  }
  // A copy would close the same descriptor and kill and wait for the same process a second time.
  StartedTool(const StartedTool&) = delete;
  StartedTool& operator=(const StartedTool&) = delete;
  // Ends a tool that a failed assertion left running, so that no process outlives the test. The
  // body runs before `_streams` is destroyed, so the tool is gone before its messages folder is.
  ~StartedTool() {
    CloseOutput();
    // The check matters: after Wait, or when the fork failed, the id is -1, which kill would take
    // for every process that the caller may signal.
    if (_process > 0) {
      ::kill(_process, SIGKILL);
      Wait();
    }
  }

  // Reads up to `size` bytes of the standard output; the count read.
  std::size_t Read(std::size_t size) {
    // The bytes are dropped and only their count is returned.
    std::string buffer(size, '\0');
    std::size_t total = 0;
    // One read of a pipe may return fewer bytes than asked for, so the loop goes on until `size`
    // is reached. A count below `size` means that the output ended or a read failed.
    while (total < size) {
      const ssize_t count = ::read(_output, buffer.data() + total, size - total);
      if (count <= 0) break;
      total += static_cast<std::size_t>(count);
    }
    return total;
  }
  // Closes the only reader, so the tool's next or waiting write breaks the pipe. A second call
  // does nothing, which lets the destructor call it again.
  void CloseOutput() {
    if (_output >= 0) ::close(_output);
    _output = -1;
  }
  // To be called before Wait, while `_process` still holds the id of the tool.
  void Signal(int signal) const { ::kill(_process, signal); }
  // The wait status of the ended process.
  int Wait() {
    // Stays -1 when there is no process left to wait for, as on a second call.
    int status = -1;
    if (_process > 0) ::waitpid(_process, &status, 0);
    // The id is given up once the process is reaped, because the system may use it again, and the
    // destructor must not kill a stranger.
    _process = -1;
    return status;
  }
  // Complete only after Wait, since the tool may still be writing before that.
  std::string Messages() const { return ReadFile(_streams.Path() / "stderr"); }

 private:
  // A folder apart from the one under test, so that the messages file does not show up among the
  // entries that the tests compare.
  ScratchDirectory _streams;
  pid_t _process = -1;
  // The reading end of the pipe, or -1 when the output goes to a file or the pipe has been closed.
  int _output = -1;
};

// GoogleTest makes a new fixture for each test, so each one starts in an empty folder and may
// reuse names such as out.csv.
class OutputFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (scratch.Path() / name).string(); }
  // Writes m.json into the scratch folder at each call, so the file belongs in the expected lists
  // of entries.
  std::string Model() const { return scratch.File("m.json", model); }
  // Uses lstat, which describes a link itself and not its target. The test of link loops depends
  // on this, as following such a link would fail.
  struct stat Status(const std::string& name) const {
    struct stat status {};
    EXPECT_EQ(::lstat(Path(name).c_str(), &status), 0) << name;
    return status;
  }
  // The mask drops the file type and keeps the permission bits with the set-user-ID, set-group-ID
  // and sticky bits.
  mode_t Mode(const std::string& name) const { return Status(name).st_mode & 07777; }
  // A folder is listed in no fixed order, so the names are sorted before they are compared with a
  // list.
  std::vector<std::string> SortedEntries() const {
    std::vector<std::string> entries = scratch.Entries();
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  // Waits until the folder `name` holds a file whose name begins with `prefix`.
  bool AppearsIn(const std::string& name, const std::string& prefix) const {
    // Polls for at least 20 seconds, 2000 times 10 ms, before it gives up, so a slow machine is
    // given time and a tool that never makes the file still fails the test.
    for (int attempt = 0; attempt < 2000; ++attempt) {
      for (const auto& entry : fs::directory_iterator(scratch.Path() / name)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  ScratchDirectory scratch;
};

TEST_F(OutputFileTest, ReplacedFilesKeepTheirPermissionBits) {
  // Three different modes, so that no single default for new files could satisfy all rounds.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
    WriteFile(Path("out.csv"), "old");
    WriteFile(Path("chart.svg"), "old");
    // The mode is set explicitly because that of a newly written file depends on the umask.
    ASSERT_EQ(::chmod(Path("out.csv").c_str(), mode), 0);
    ASSERT_EQ(::chmod(Path("chart.svg").c_str(), mode), 0);
    const ToolRun run =
        RunTool({"--format", "csv", "--output", Path("out.csv"), "--gantt", Path("chart.svg"), Model()});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(Mode("out.csv"), mode);
    EXPECT_EQ(Mode("chart.svg"), mode);
    EXPECT_NE(ReadFile(Path("out.csv")).find("11,A,A,0,2"), std::string::npos);
  }
}

// As root, a file of another user and group stays theirs.
TEST_F(OutputFileTest, ReplacedFilesKeepTheirOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  // chown takes plain numbers, so no account with these ids has to exist.
  const uid_t owner = 4321;
  const gid_t group = 8765;
  for (const char* name : {"out.csv", "chart.svg"}) {
    WriteFile(Path(name), "old");
    ASSERT_EQ(::chown(Path(name).c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(Path(name).c_str(), 0640), 0);
  }
  const ToolRun run = RunTool({"--format", "csv", "--output", Path("out.csv"), "--gantt", Path("chart.svg"), Model()});
  ASSERT_EQ(run.status, 0) << run.messages;
  for (const char* name : {"out.csv", "chart.svg"}) {
    EXPECT_EQ(Status(name).st_uid, owner) << name;
    EXPECT_EQ(Status(name).st_gid, group) << name;
    // 0640 must survive together with the owner: a new file given to the right user could still
    // have lost its mode.
    EXPECT_EQ(Mode(name), 0640u) << name;
  }
  EXPECT_NE(ReadFile(Path("out.csv")).find("11,A,A,0,2"), std::string::npos);
}

// A file with a second name is written in place: both names show the new
// text, and a run that fails leaves both with the old one.
TEST_F(OutputFileTest, ReplacedFilesKeepTheirOtherHardLinks) {
  const std::string modelPath = Model();
  for (const char* name : {"out.csv", "chart.svg"}) {
    // The old text is longer than the new report, so a write in place that did not cut the file
    // would leave a tail, which the exact comparison below would show.
    WriteFile(Path(name), "a much longer old text than the new report");
    ASSERT_EQ(::link(Path(name).c_str(), Path(std::string("twin-") + name).c_str()), 0);
  }
  // The page's folder does not exist, so the run fails although the report and the chart could be
  // written. As those two are written in place, the old text survives only if the fault is found
  // before the first of them is touched.
  const ToolRun failed = RunTool({"--format", "csv", "--output", Path("out.csv"), "--gantt", Path("chart.svg"),
                                  "--html", Path("missing/page.html"), modelPath});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(ReadFile(Path("twin-out.csv")), "a much longer old text than the new report");

  const ToolRun run =
      RunTool({"--format", "csv", "--output", Path("out.csv"), "--gantt", Path("chart.svg"), modelPath});
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(ReadFile(Path("twin-out.csv")), "time_type,id,name,start,end\n11,P,P,0,2\n11,A,A,0,2\n");
  EXPECT_EQ(ReadFile(Path("twin-chart.svg")).rfind("<?xml", 0), 0u) << ReadFile(Path("twin-chart.svg"));
  for (const char* name : {"out.csv", "chart.svg"}) {
    // The same inode shows that the file was rewritten. A new file renamed over the old name would
    // have its own inode and leave the twin with the old text.
    EXPECT_EQ(Status(name).st_ino, Status(std::string("twin-") + name).st_ino) << name;
    EXPECT_EQ(Status(name).st_nlink, 2u) << name;
  }
  EXPECT_EQ(SortedEntries(),
            (std::vector<std::string>{"chart.svg", "m.json", "out.csv", "twin-chart.svg", "twin-out.csv"}));
}

TEST_F(OutputFileTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory(scratch.Path() / "real");
  WriteFile(Path("real/out.csv"), "old");
  ASSERT_EQ(::chmod(Path("real/out.csv").c_str(), 0600), 0);
  // Two links in a row, link.csv to hop to real/out.csv, so following only one of them is not
  // enough. A relative target counts from the folder that holds the link.
  fs::create_symlink("real/out.csv", scratch.Path() / "hop");
  fs::create_symlink("hop", scratch.Path() / "link.csv");
  const ToolRun run = RunTool({"--format", "csv", "--output", Path("link.csv"), Model()});
  ASSERT_EQ(run.status, 0) << run.messages;
  // A file renamed onto the path as given would have replaced the link itself.
  EXPECT_TRUE(fs::is_symlink(scratch.Path() / "link.csv"));
  EXPECT_TRUE(fs::is_symlink(scratch.Path() / "hop"));
  EXPECT_NE(ReadFile(Path("real/out.csv")).find("11,A,A,0,2"), std::string::npos);
  // The mode kept is that of the file at the end of the chain.
  EXPECT_EQ(Mode("real/out.csv"), 0600u);
  EXPECT_EQ(fs::directory_iterator(scratch.Path() / "real")->path().filename(), "out.csv")
      << "no temporary file is left beside the target";
}

TEST_F(OutputFileTest, ALoopOfLinksIsRefused) {
  const std::string modelPath = Model();
  // A link may be made before its target exists, which allows the circle: a.csv leads to b.csv and
  // back, and self.svg leads to itself.
  fs::create_symlink("b.csv", scratch.Path() / "a.csv");
  fs::create_symlink("a.csv", scratch.Path() / "b.csv");
  fs::create_symlink("self.svg", scratch.Path() / "self.svg");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"--output", Path("a.csv"), modelPath},
       Path("a.csv") + ": cannot write the file: Too many levels of symbolic links"},
      {{"--gantt", Path("self.svg"), modelPath},
       Path("self.svg") + ": cannot write the file: Too many levels of symbolic links"},
  };
  for (const Case& loop : cases) {
    const ToolRun run = RunTool(loop.arguments);
    EXPECT_EQ(run.status, 2) << run.messages;
    // The whole text is compared, so the error must be one line and the only message.
    EXPECT_EQ(run.messages, "vkt-solve: error: " + loop.message + "\n");
  }
  // The refused run must leave the links as links, not put a file in place of one of them.
  for (const char* name : {"a.csv", "b.csv", "self.svg"}) EXPECT_TRUE(S_ISLNK(Status(name).st_mode)) << name;
  EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"a.csv", "b.csv", "m.json", "self.svg"}));
}

TEST_F(OutputFileTest, FifoAndStandardOutputAreWrittenDirectly) {
  // Opening a FIFO for writing waits for a reader. The test therefore opens it first, with
  // O_NONBLOCK so that its own open does not wait for a writer. RunTool returns only after the
  // tool has ended, so nobody could open the reading end later.
  ASSERT_EQ(::mkfifo(Path("pipe.csv").c_str(), 0600), 0);
  // Held open for reading, the FIFO takes the small report into its buffer.
  const int reader = ::open(Path("pipe.csv").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ToolRun run = RunTool({"--format", "csv", "--output", Path("pipe.csv"), Model()});
  EXPECT_EQ(run.status, 0) << run.messages;
  char buffer[4096];
  const ssize_t count = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  // A count of 0 would mean that the tool wrote nothing into the FIFO.
  ASSERT_GT(count, 0);
  EXPECT_NE(std::string(buffer, static_cast<std::size_t>(count)).find("11,A,A,0,2"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat(Path("pipe.csv").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is not replaced by a file";

  const ToolRun toStandardOutput = RunTool({"--format", "csv", "--output", "/dev/stdout", Model()});
  EXPECT_EQ(toStandardOutput.status, 0) << toStandardOutput.messages;
  EXPECT_EQ(toStandardOutput.output.rfind("time_type,id,name,start,end\n", 0), 0u) << toStandardOutput.output;
}

TEST_F(OutputFileTest, PathsThatWouldLoseDataAreInputErrors) {
  const std::string modelPath = Model();
  // The link ends in .svg and so passes the check of the ending. Only a comparison of the files
  // behind the names can tell that it is the model.
  fs::create_symlink("m.json", scratch.Path() / "alias.svg");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The model is named here directly, through a detour over the parent folder and through a link.
  // The other cases give one file to two options, an empty path, or an ending that does not fit
  // the option; a name that is only the ending, .svg, is refused too.
  const Case cases[] = {
      {{"--output", modelPath, modelPath},
       "--output " + modelPath + ": this is the model file; write the output elsewhere"},
      {{"--output", Path("../" + scratch.Path().filename().string() + "/m.json"), modelPath}, "this is the model file"},
      {{"--gantt", Path("alias.svg"), modelPath}, "--gantt " + Path("alias.svg") + ": this is the model file"},
      {{"--output", Path("c.svg"), "--gantt", Path("c.svg"), modelPath}, "--output and --gantt name the same file"},
      {{"--output", "", modelPath}, "--output needs a file name, not an empty path"},
      {{"--gantt=", modelPath}, "--gantt needs a file name, not an empty path"},
      {{"--html", "", modelPath}, "--html needs a file name, not an empty path"},
      {{"--gantt", Path("chart.png"), modelPath}, "--gantt writes an SVG picture: expected a FILE ending in .svg"},
      {{"--gantt", Path("dir/.svg"), modelPath}, "expected a FILE ending in .svg"},
      {{"--html", Path("page.svg"), modelPath},
       "--html writes an HTML page: expected a FILE ending in .html, not \"" + Path("page.svg") + "\""},
      {{"--html=" + Path("page"), modelPath}, "--html writes an HTML page: expected a FILE ending in .html"},
  };
  for (const Case& refused : cases) {
    const ToolRun run = RunTool(refused.arguments);
    EXPECT_EQ(run.status, 2) << refused.message;
    EXPECT_NE(run.messages.find(refused.message), std::string::npos) << run.messages;
    // Compared after each case, because a late refusal could already have emptied the model file.
    EXPECT_EQ(ReadFile(modelPath), model);
  }
  EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"alias.svg", "m.json"})) << "no file is written";
  // The model comes from standard input, redirected from the very file the report would replace.
  const ToolRun fromInput = RunTool({"--output", "/dev/stdin", "-"}, model);
  EXPECT_EQ(fromInput.status, 2);
  EXPECT_NE(fromInput.messages.find("--output /dev/stdin: this is the model file"), std::string::npos)
      << fromInput.messages;
  // A model from standard input is no obstacle in itself: with another target the same run
  // succeeds.
  EXPECT_EQ(RunTool({"--output", Path("out.csv"), "-"}, model).status, 0);
  // The ending is accepted in capitals, and .htm as well as .html.
  EXPECT_EQ(RunTool({"--gantt", Path("upper.SVG"), "--html", Path("upper.HTM"), modelPath}).status, 0);
}

// Every file is finished before any is put in place, and standard output is
// written before them: a fault anywhere leaves every file as it was.
TEST_F(OutputFileTest, NothingIsReplacedWhenTheRunEndsWithStatusTwo) {
  const std::string modelPath = Model();
  fs::create_directory(scratch.Path() / "folder");
  struct Case {
    std::vector<std::string> arguments;
    // Where the tool's standard output goes, in shell notation: >&- closes it, and /dev/full
    // refuses each write as a full disk would.
    std::string outputRedirection;
    std::string message;
  };
  const std::string chart = Path("chart.svg");
  const std::string page = Path("page.html");
  const std::string report = Path("out.csv");
  // In each of the first six cases the faulty target stands beside a chart or page that could be
  // written, so a tool that put its files in place one by one would replace something before it
  // failed.
  const Case cases[] = {
      {{"--gantt", chart, "--output", "/dev/full"},
       ">stdout",
       "/dev/full: cannot write the file: No space left on device"},
      {{"--html", page, "--output", "/dev/full"},
       ">stdout",
       "/dev/full: cannot write the file: No space left on device"},
      {{"--gantt", chart, "--output", Path("folder")},
       ">stdout",
       Path("folder") + ": cannot write the file: Is a directory"},
      {{"--html", page, "--gantt", chart}, ">/dev/full", "standard output: cannot write: No space left on device"},
      {{"--gantt", chart}, ">&-", "standard output: cannot write: Bad file descriptor"},
      {{"--gantt", chart, "--output", Path("missing/out.csv")},
       ">stdout",
       Path("missing/out.csv") + ": cannot write the file: No such file or directory"},
      {{"--gantt", Path("missing/chart.svg"), "--html", page, "--output", report},
       ">stdout",
       "missing/chart.svg: cannot write the file"},
      {{"--gantt", chart, "--output", report, "--set-duration", "Nobody=1"}, ">stdout", "unknown activity \"Nobody\""},
  };
  for (const Case& fault : cases) {
    // All three files are reset for each case, also those that the case does not name, so one list
    // of entries fits all cases.
    for (const std::string& path : {chart, page, report}) WriteFile(path, "old");
    std::vector<std::string> arguments = fault.arguments;
    arguments.push_back(modelPath);
    const ToolRun run = RunTool(arguments, "", fault.outputRedirection);
    EXPECT_EQ(run.status, 2) << fault.message;
    EXPECT_NE(run.messages.find(fault.message), std::string::npos) << run.messages;
    for (const std::string& path : {chart, page, report})
      EXPECT_EQ(ReadFile(path), "old") << path << ": " << fault.message;
    EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"chart.svg", "folder", "m.json", "out.csv", "page.html"}))
        << "no temporary file is left: " << fault.message;
  }
}

// The page's temporary file is made, then the run waits to write the report
// into the FIFO; the page's folder is removed meanwhile. The chart, finished
// too, is not put in place.
TEST_F(OutputFileTest, AFolderRemovedDuringTheWriteLeavesTheOtherFilesAsTheyWere) {
  const std::string modelPath = Model();
  fs::create_directory(scratch.Path() / "pages");
  WriteFile(Path("chart.svg"), "old");
  // No one reads this FIFO yet, so the tool stops when it opens it for the report. That gives the
  // test a fixed point at which to remove the folder.
  ASSERT_EQ(::mkfifo(Path("report.csv").c_str(), 0600), 0);
  StartedTool tool(scratch.Path(), {"--gantt", "chart.svg", "--html", "pages/page.html", "--format", "csv", "--output",
                                    "report.csv", modelPath});
  // The temporary file lies in the folder of its target, under the target's name with a dot before
  // it and a further part after it. Once it is seen, the page has been begun and the folder can be
  // removed.
  ASSERT_TRUE(AppearsIn("pages", ".page.html."));
  fs::remove_all(scratch.Path() / "pages");
  // Reading the FIFO releases the tool. The report arrives whole, as the fault shows only when the
  // page is to be put in place.
  EXPECT_EQ(ReadFile(Path("report.csv")), "time_type,id,name,start,end\n11,P,P,0,2\n11,A,A,0,2\n");
  const int status = tool.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_EQ(tool.Messages(), "vkt-solve: error: pages/page.html: cannot write the file: No such file or directory\n");
  // The page's failure must hold back the chart too, though the chart's own folder is intact.
  EXPECT_EQ(ReadFile(Path("chart.svg")), "old");
  EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"chart.svg", "m.json", "report.csv"}));
}

// A large report goes to standard output while the chart and the page wait
// as temporary files: a signal then removes them and ends the run as the
// signal does; a broken pipe is such a signal.
TEST_F(OutputFileTest, ASignalDuringTheWriteLeavesNoTemporaryFile) {
  // Some 20 bytes for each of 20,000 activities make about 400 kB.
  const std::string modelPath = scratch.File("big.json", FlatModel(20000));
  // 0 is no signal number, so it can stand in the list for the round that closes the pipe instead
  // of sending a signal.
  const int brokenPipe = 0;
  for (const int signal : {SIGINT, SIGTERM, brokenPipe}) {
    WriteFile(Path("chart.svg"), "old");
    WriteFile(Path("page.html"), "old");
    StartedTool tool(scratch.Path(), {"--gantt", "chart.svg", "--html", "page.html", "--format", "csv", "big.json"});
    // The pipe holds far less than the report: the run waits in its write.
    ASSERT_EQ(tool.Read(4096), 4096u) << tool.Messages();
    // Checked before the signal goes out. Without it the test would also pass if the temporary
    // files had not been made yet and there was nothing to remove.
    EXPECT_EQ(SortedEntries().size(), 5u) << "two temporary files wait beside the three files";
    if (signal == brokenPipe) {
      // The tool is waiting in a write to this pipe, and losing the only reader raises SIGPIPE in
      // it.
      tool.CloseOutput();
    } else {
      tool.Signal(signal);
    }
    const int status = tool.Wait();
    const int expected = signal == brokenPipe ? SIGPIPE : signal;
    // The process must have died of the signal itself. A tool that caught it, cleaned up and then
    // exited with a status of its own would fail here, and its caller could not tell that it was
    // interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expected) << "status " << status << " for " << expected;
    EXPECT_EQ(ReadFile(Path("chart.svg")), "old");
    EXPECT_EQ(ReadFile(Path("page.html")), "old");
    EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"big.json", "chart.svg", "page.html"})) << expected;
  }
}

// Under a limit of 64 KiB per file, the page and the report on standard
// output, put into a file, are too large: an error like a full disk, not
// the signal of the limit.
TEST_F(OutputFileTest, AFileSizeLimitIsAnErrorThatLeavesNoTemporaryFile) {
  const std::string modelPath = scratch.File("big.json", FlatModel(20000));
  // The report file lies outside the scratch folder, so the list of entries below is the same for
  // both cases.
  const ScratchDirectory elsewhere;
  const std::string reportFile = (elsewhere.Path() / "report.csv").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string outputFile;
    std::string message;
  };
  const Case cases[] = {
      {{"--html", "page.html", "big.json"}, "", "page.html: cannot write the file: File too large"},
      {{"--format", "csv", "big.json"}, reportFile, "standard output: cannot write: File too large"},
  };
  for (const Case& limited : cases) {
    WriteFile(Path("chart.svg"), "old");
    WriteFile(Path("page.html"), "old");
    // 64 * 1024 is 65,536 bytes, far less than the report or the page of 20,000 activities. In the
    // first case the output is a pipe that the test does not read, so the run has to fail on the
    // page before it fills the pipe.
    StartedTool tool(scratch.Path(), limited.arguments, limited.outputFile, 64 * 1024);
    const int status = tool.Wait();
    // StartedTool sets SIGXFSZ to its default, which ends a process that passes the limit. An exit
    // with status 2 therefore shows that the tool deals with the signal itself and reports the
    // failed write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(tool.Messages(), "vkt-solve: error: " + limited.message + "\n");
    EXPECT_EQ(ReadFile(Path("chart.svg")), "old");
    EXPECT_EQ(ReadFile(Path("page.html")), "old");
    // The half-written page must be gone, as a temporary file under another name would appear in
    // this list.
    EXPECT_EQ(SortedEntries(), (std::vector<std::string>{"big.json", "chart.svg", "page.html"}));
  }
}

// Nothing on standard output, in any format, is lost without a word.
TEST_F(OutputFileTest, AStandardOutputThatCannotBeWrittenIsAnError) {
  const std::string modelPath = Model();
  // The help and version texts are short enough to wait in a buffer, where a full device is
  // noticed only when the buffer is written out. They are held to the same rule as the reports.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--format", "table", modelPath},
                                             {"--format", "csv", modelPath},
                                             {"--format", "json", modelPath},
                                             {"--help"},
                                             {"--version"}}) {
    const ToolRun run = RunTool(arguments, "", ">/dev/full");
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_EQ(run.messages, "vkt-solve: error: standard output: cannot write: No space left on device\n")
        << arguments[0];
  }
}

}  // namespace
