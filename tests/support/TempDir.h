/*
 * Ties a folder on disk to the life of a C++ object, so a test can write real files and have them
 * cleared away also when it ends early.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testing_support {

// A fresh folder under /tmp, removed with everything in it when destroyed.
class TempDir {
 public:
  TempDir() {
    std::string pattern = "/tmp/kesh-test-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern holds the real path only after this
    // call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // A failed removal is dropped, since throwing from a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
