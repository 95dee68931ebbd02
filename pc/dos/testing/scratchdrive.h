#pragma once
// A scratch host directory for a test to use as drive C: (it is not installed as the root here;
// the fixture does that after its machine reset). Removed with everything in it afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The files in a host folder that a save or a replace leaves only when it fails to clean up:
// the unique temporaries ("3fa9c01e.$$$") and the hidden copies beside a target (".qm.cfg.Ab12Cd").
inline std::vector<std::string> leftovertemporaries(const std::string& hostdir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(hostdir, ec)) {
    const std::string name = e.path().filename();
    if (name.front() == '.' || (name.size() > 4 && name.substr(name.size() - 4) == ".$$$"))
      found.push_back(name);
  }
  return found;
}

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
  // leftovertemporaries of a folder of the drive.
  std::vector<std::string> temporaries(const std::string& rel = "") const {
    return leftovertemporaries(host(rel));
  }

  std::string root;
};
