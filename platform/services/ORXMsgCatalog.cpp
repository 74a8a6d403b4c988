#include "ORXMsgCatalog.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "ORXEnvironment.h"

namespace {

using CatalogTexts = std::map<std::string, std::string, std::less<>>;

struct CatalogEntry {
  std::string key;
  std::string text;
};

struct CatalogState {
  std::vector<std::string> addedDirectories;
  std::map<std::string, CatalogTexts, std::less<>> readCatalogs;
};

CatalogState& State() {
  static CatalogState state;
  return state;
}

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

void SkipBlanks(std::string_view line, std::size_t& at) {
  while (at < line.size() && IsBlank(line[at])) ++at;
}

bool StartsComment(std::string_view line, std::size_t at) { return line.substr(at, 2) == "//"; }

// The text between the quote at `at` and its closing quote, with \" \\ and \n
// resolved (other escapes are kept as written); `at` ends past the closing
// quote. Nothing when the text is not closed on this line.
std::optional<std::string> ReadQuotedText(std::string_view line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string text;
  for (++at; at < line.size(); ++at) {
    const char character = line[at];
    if (character == '"') {
      ++at;
      return text;
    }
    if (character != '\\') {
      text += character;
      continue;
    }
    if (++at == line.size()) return std::nullopt;
    switch (line[at]) {
      case 'n':
        text += '\n';
        break;
      case '"':
        text += '"';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        text += '\\';
        text += line[at];
        break;
    }
  }
  return std::nullopt;
}

// The entry of a line `Key = "text";` (a trailing // comment allowed), or
// nothing for blank lines, comments and malformed lines.
std::optional<CatalogEntry> ParseLine(std::string_view line) {
  std::size_t at = 0;
  SkipBlanks(line, at);
  if (at == line.size() || StartsComment(line, at)) return std::nullopt;

  const std::size_t keyBegin = at;
  while (at < line.size() && !IsBlank(line[at]) && line[at] != '=' && line[at] != '"') ++at;
  if (at == keyBegin) return std::nullopt;
  std::string key(line.substr(keyBegin, at - keyBegin));

  SkipBlanks(line, at);
  if (at == line.size() || line[at] != '=') return std::nullopt;
  ++at;
  SkipBlanks(line, at);
  std::optional<std::string> text = ReadQuotedText(line, at);
  if (!text) return std::nullopt;

  SkipBlanks(line, at);
  if (at == line.size() || line[at] != ';') return std::nullopt;
  ++at;
  SkipBlanks(line, at);
  if (at != line.size() && !StartsComment(line, at)) return std::nullopt;
  return CatalogEntry{std::move(key), std::move(*text)};
}

// The entries of the catalog file at `path`, or nothing when it is not a
// readable file. A later line of the same key replaces an earlier one.
std::optional<CatalogTexts> ReadCatalogFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream input(path);
  if (!input) return std::nullopt;

  CatalogTexts texts;
  std::string line;
  for (bool firstLine = true; std::getline(input, line); firstLine = false) {
    if (firstLine && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::optional<CatalogEntry> entry = ParseLine(line)) {
      texts[std::move(entry->key)] = std::move(entry->text);
    }
  }
  return texts;
}

// The directories to search, in the order of the search.
std::vector<std::filesystem::path> SearchDirectories() {
  std::vector<std::filesystem::path> directories;
  if (const char* catalogPath = ORXGetEnv("ORX_CATALOG_PATH")) {
    std::string_view remaining = catalogPath;
    while (!remaining.empty()) {
      const std::size_t separator = remaining.find(':');
      const std::string_view directory = remaining.substr(0, separator);
      if (!directory.empty()) directories.emplace_back(directory);
      if (separator == std::string_view::npos) break;
      remaining.remove_prefix(separator + 1);
    }
  }
  for (const std::string& directory : State().addedDirectories) directories.emplace_back(directory);

  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path executableDirectory = executable.parent_path();
    directories.push_back(executableDirectory / ".." / "share" / "VKTTimeSolver" / "catalogs");
    directories.push_back(executableDirectory / "catalogs");
  }
  return directories;
}

// The texts of `catalog` from the first directory that has it, read once and
// kept; null when no directory has it.
const CatalogTexts* FindCatalog(const std::string& catalog) {
  std::map<std::string, CatalogTexts, std::less<>>& readCatalogs = State().readCatalogs;
  if (const auto cached = readCatalogs.find(catalog); cached != readCatalogs.end()) {
    return &cached->second;
  }
  for (const std::filesystem::path& directory : SearchDirectories()) {
    std::optional<CatalogTexts> texts = ReadCatalogFile(directory / (catalog + ".CATNls"));
    if (!texts) continue;
    return &readCatalogs.emplace(catalog, std::move(*texts)).first->second;
  }
  return nullptr;
}

// `text` with each "/p1" to "/p9" that has a parameter replaced by it, in one
// pass, so that a parameter's own text is never replaced again.
std::string ReplaceParameters(const std::string& text, const std::vector<ORXUnicodeString>& parameters) {
  if (parameters.empty()) return text;
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool isMarker =
        text[at] == '/' && at + 2 < text.size() && text[at + 1] == 'p' && text[at + 2] >= '1' && text[at + 2] <= '9';
    const std::size_t index = isMarker ? static_cast<std::size_t>(text[at + 2] - '1') : 0;
    if (!isMarker || index >= parameters.size()) {
      result += text[at];
      continue;
    }
    result += parameters[index].Text();
    at += 2;
  }
  return result;
}

}  // namespace

ORXUnicodeString ORXMsgCatalog::BuildMessage(const char* catalog, const char* key,
                                             const std::vector<ORXUnicodeString>& parameters,
                                             const ORXUnicodeString& defaultText) {
  if (catalog == nullptr || key == nullptr) return defaultText;
  const std::string catalogName = catalog;
  // A catalog is a file name, never a path out of the search directories.
  if (catalogName.empty() || catalogName.find('/') != std::string::npos) return defaultText;

  const CatalogTexts* texts = FindCatalog(catalogName);
  if (texts == nullptr) return defaultText;
  const auto found = texts->find(std::string_view(key));
  if (found == texts->end()) return defaultText;
  return ORXUnicodeString(ReplaceParameters(found->second, parameters));
}

// Forgets the catalogs read so far: the new directory may come before the one
// a catalog was read from.
void ORXMsgCatalog::AddSearchDirectory(const std::string& directory) {
  if (directory.empty()) return;
  State().addedDirectories.push_back(directory);
  State().readCatalogs.clear();
}

void ORXMsgCatalog::ResetForTests() {
  State().addedDirectories.clear();
  State().readCatalogs.clear();
}
