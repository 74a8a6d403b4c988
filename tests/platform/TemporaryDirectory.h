// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& purpose)
      : _path(std::filesystem::temp_directory_path() /
              (purpose + "-" + std::to_string(getpid()) + "-" + std::to_string(++_created))) {
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& Path() const { return _path; }

  // Writes `content` to the file `name` in this directory, replacing it.
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(_path / name, std::ios::binary | std::ios::trunc) << content;
  }

 private:
  static inline int _created = 0;
  std::filesystem::path _path;
};
