// The temporary file that becomes OutFile: its name, and the signals that remove it.

#include "convert/replacement.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "convert/testsupport.h"

namespace {

using testsupport::TempDir;

TEST(Replacement, TemporaryFileIsNamedAfterItsTarget) {
  EXPECT_EQ(temporarypattern("OUT.BAS"), ".OUT.BAS.qmcnv-XXXXXX");
  EXPECT_EQ(temporarypattern("/tmp/a.d/prog.bas"), "/tmp/a.d/.prog.bas.qmcnv-XXXXXX");
  const std::string longest(NAME_MAX, 'n');
  const std::string pattern = temporarypattern("sub/" + longest);
  EXPECT_EQ(pattern.size() - 4, static_cast<std::size_t>(NAME_MAX)) << "still a legal file name";
  EXPECT_EQ(pattern.substr(0, 6), "sub/.n");
}

std::string listing(const TempDir& dir) {
  return testsupport::shell("LC_ALL=C ls -A '" + dir.path() + "'");
}

// A child that has begun replacing OUT.BAS waits for the signal; the file it was to replace
// must be all that is left, and the child must end by that signal.
TEST(Replacement, SignalsRemoveTheTemporaryFileAndEndTheProgram) {
  // Every catchable signal whose default ends the program, real-time ones included.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGRTMIN, SIGRTMIN + 7, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    testsupport::writefile(dir.file("OUT.BAS"), "old text");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      const rlimit nocore = {0, 0};  // SIGQUIT and SIGXCPU would leave a core file
      ::setrlimit(RLIMIT_CORE, &nocore);
      installreplacementcleanup();
      int handle = -1;
      if (beginreplacement(dir.file("OUT.BAS"), &handle) != REPLACEMENT_OPEN) ::_exit(1);
      if (::write(handle, "new", 3) != 3 || ::write(ready[1], "r", 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const std::string during = listing(dir);
    EXPECT_NE(during.find(".OUT.BAS.qmcnv-"), std::string::npos) << during;
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(listing(dir), "OUT.BAS\n");
    EXPECT_EQ(testsupport::readfile(dir.file("OUT.BAS")), "old text");
  }
}

}  // namespace
