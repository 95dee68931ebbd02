#pragma once
// A scratch host directory installed as drive C: for one test.
#include <gtest/gtest.h>

#include <string>

#include "pc/dos/critical.h"
#include "pc/dos/path.h"
#include "pc/dos/testing/scratchdrive.h"
#include "pc/machine.h"

class DosDrive : public ::testing::Test, protected ScratchDrive {
 protected:
  void SetUp() override {
    machine_reset();
    ASSERT_TRUE(dos_set_root(root.c_str()));
  }
  void TearDown() override {
    set_dos_fault_hook(nullptr);
    machine_reset();
  }
};
