/*
 * Turns a finished HTML page into PDF bytes by running headless chromium on it. The page is
 * written to a fresh folder, chromium loads it by file URL and prints beside it, and the result is
 * read back into memory. The browser profile and the log live in the same folder, so they go with
 * it when the function returns. A failure returns false with a message, which quotes chromium's
 * own output once it has run.
 */
#include "HtmlReportPdf.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// How long chromium may take to print before it is stopped.
constexpr std::chrono::seconds printTimeLimit{300};

// The first of chromium's names that is an executable file on PATH, or "".
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return "";
  // The name is the outer loop, so `chromium` in any folder wins over `chromium-browser` in an
  // earlier one.
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::istringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
      if (folder.empty()) continue;
      const std::string candidate = folder + "/" + name;
      std::error_code code;
      // Folders can pass the X_OK test as well, hence the check for a regular file.
      if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, code)) return candidate;
    }
  }
  return "";
}

// The whole content of `path`, or nothing when it cannot be read.
bool ReadWhole(const std::filesystem::path& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Runs `arguments` with its output and messages into `log`; answers its exit
// status, or -1 when it could not start or ran too long.
int RunQuietly(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
  // Holds pointers into `arguments`, ended by the null that execv needs. execv does no PATH
  // search, so the first argument has to be a path already.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (output >= 0) {
      ::dup2(output, STDOUT_FILENO);
      ::dup2(output, STDERR_FILENO);
    }
    if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
    // its own process group, so that a stop reaches its helpers too
    ::setpgid(0, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + printTimeLimit;
  int status = 0;
  // With WNOHANG the call returns 0 while the child still runs, so this polls every 20 ms until it
  // ends or the limit passes.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child ended by a signal also gives -1; a program that execv could not start gives 127 from
  // the _exit above.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of its own under the temporary folder, removed with the object.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code code;
    std::string pattern = (std::filesystem::temp_directory_path(code) / "vkt-solve-pdf-XXXXXX").string();
    if (code) pattern = "/tmp/vkt-solve-pdf-XXXXXX";
    // mkdtemp writes the chosen name over the X's in `pattern`; on failure `_path` stays empty,
    // which the caller tests.
    if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  ~PrivateFolder() {
    std::error_code code;
    // The error_code form reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program.
    if (!_path.empty()) std::filesystem::remove_all(_path, code);
  }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// The file URL of an absolute `path`, its bytes beyond the plain ones escaped.
std::string FileUrl(const std::string& path) {
  static const char digits[] = "0123456789ABCDEF";
  std::string url = "file://";
  // A `#` or `?` in a folder name would otherwise end the path part of the URL. A space (0x20)
  // becomes %20, and the two bytes C3 A9 become %C3%A9.
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    if (std::isalnum(byte) != 0 || character == '/' || character == '-' || character == '_' || character == '.') {
      url += character;
    } else {
      url += '%';
      url += digits[byte >> 4];
      url += digits[byte & 15];
    }
  }
  return url;
}

}  // namespace

bool PrintHtmlReportToPdf(const std::string& page, std::string& pdf, std::string& error) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    error = "--pdf prints through chromium, which is not on PATH (install Debian's chromium package)";
    return false;
  }
  const PrivateFolder folder;
  if (folder.Path().empty()) {
    error = "--pdf: cannot make a temporary folder to print in";
    return false;
  }
  const std::filesystem::path pagePath = folder.Path() / "report.html";
  const std::filesystem::path pdfPath = folder.Path() / "report.pdf";
  const std::filesystem::path logPath = folder.Path() / "chromium.log";
  {
    std::ofstream file(pagePath, std::ios::binary);
    file << page;
    // Flushing here brings out write errors such as a full disk, and the end of the block closes
    // the file before chromium opens it.
    if (!file.flush()) {
      error = "--pdf: cannot write the page to print in " + folder.Path().string();
      return false;
    }
  }
  std::vector<std::string> arguments = {chromium,
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--no-default-browser-check",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--disable-extensions",
                                        "--user-data-dir=" + (folder.Path() / "profile").string(),
                                        "--no-pdf-header-footer",
                                        "--print-to-pdf=" + pdfPath.string()};
  // chromium refuses to run as root inside its sandbox
  if (::geteuid() == 0) arguments.push_back("--no-sandbox");
  std::error_code code;
  // The fragment is added after the escaping, so that its `#` does not become %23.
  arguments.push_back(FileUrl(std::filesystem::absolute(pagePath, code).string()) + "#print");
  const int status = RunQuietly(arguments, logPath);
  // Exit status 0 alone is not enough: the file must be readable and begin with the PDF signature.
  // rfind from position 0 compares only at the start.
  if (status != 0 || !ReadWhole(pdfPath, pdf) || pdf.rfind("%PDF-", 0) != 0) {
    std::string log;
    ReadWhole(logPath, log);
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    // At most the last 600 bytes of the log are quoted: a log of 1000 is quoted from byte 400 on.
    error = "--pdf: " + chromium + (status == -1 ? " did not finish printing" : " failed to print the report") +
            (status > 0 ? " (exit status " + std::to_string(status) + ")" : "") +
            (log.empty() ? "" : ": " + log.substr(log.size() > 600 ? log.size() - 600 : 0));
    return false;
  }
  return true;
}
