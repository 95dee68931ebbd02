#pragma once
// A scratch host directory that becomes drive C: for one test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/dos/critical.h"
#include "pc/dos/path.h"
#include "pc/machine.h"

class DosDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qm-dos-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    machine_reset();
    ASSERT_TRUE(dos_set_root(root.c_str()));
  }
  void TearDown() override {
    set_dos_fault_hook(nullptr);
    machine_reset();
    std::filesystem::remove_all(root);
  }

  std::string host(const std::string& rel) const { return root + "/" + rel; }
  void make_file(const std::string& rel, const std::string& bytes) const {
    std::ofstream(host(rel), std::ios::binary) << bytes;
  }
  std::string contents(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(host(rel)); }

  std::string root;
};
