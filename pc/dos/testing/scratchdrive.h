#pragma once
// A scratch host directory for a test to use as drive C: (it is not installed as the root here;
// the fixture does that after its machine reset). Removed with everything in it afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDrive {
 public:
  ScratchDrive() {
    char tmpl[] = "/tmp/qm-drive-XXXXXX";
    EXPECT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  ~ScratchDrive() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  // Host-side view of the drive, by paths relative to its root.
  std::string host(const std::string& rel) const { return root + "/" + rel; }
  void makefile(const std::string& rel, const std::string& bytes) const {
    std::ofstream(host(rel), std::ios::binary) << bytes;
  }
  std::string contents(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(host(rel)); }

  std::string root;
};
