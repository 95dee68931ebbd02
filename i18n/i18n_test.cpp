// The locale set-up, each case in a fresh child process as a program starts: Korean in the
// codeset of the user's locale, the original text under C, POSIX and locales without a
// catalogue, glibc's reasons translated too, and the C locale kept for everything else.
#include "i18n/i18n.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string locpath = std::string(QM_BINARY_DIR) + "/i18n/testlocales";

// Compiled once per test process (a fraction of a second each when already there).
void makelocales() {
  static const bool made = [] {
    const std::string command = std::string(QM_SOURCE_DIR) + "/i18n/testing/make-locales.sh " +
                                locpath + " ko_KR.UTF-8 ko_KR.EUC-KR fr_FR.UTF-8";
    return std::system(command.c_str()) == 0;
  }();
  ASSERT_TRUE(made) << "localedef failed";
}

struct Seen {
  std::string message, reason, codeset, ctype, numeric, collate;
};

// Runs setup() in a child whose environment names only LC_ALL (or LANG when lang is set), and
// returns what it saw.
Seen inchild(const char* lcall, const char* lang = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "LANGUAGE"})
      unsetenv(name);
    if (lcall) setenv("LC_ALL", lcall, 1);
    if (lang) setenv("LANG", lang, 1);
    setenv("LOCPATH", locpath.c_str(), 1);
    setenv("QM_LOCALEDIR", QM_TEST_CATALOGUE, 1);
    i18n::setup();
    const std::string fields[] = {_("File open error: "),
                                  std::strerror(ENOENT),
                                  i18n::codeset(),
                                  setlocale(LC_CTYPE, nullptr),
                                  setlocale(LC_NUMERIC, nullptr),
                                  setlocale(LC_COLLATE, nullptr)};
    for (const std::string& f : fields) {
      if (write(fds[1], f.c_str(), f.size() + 1) < 0) _exit(2);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string all;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::vector<std::string> parts;
  for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
    parts.push_back(all.substr(start, end - start));
  if (parts.size() != 6) return {};
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

TEST(LocaleSetup, MessagesFollowTheLocaleInItsCodeset) {
  makelocales();
  struct Case {
    const char* lcall;
    const char* lang;
    std::string message, reason, codeset;
  };
  const Case cases[] = {
      {"C", nullptr, "File open error: ", "No such file or directory", "ANSI_X3.4-1968"},
      {"POSIX", nullptr, "File open error: ", "No such file or directory", "ANSI_X3.4-1968"},
      {nullptr, nullptr, "File open error: ", "No such file or directory", "ANSI_X3.4-1968"},
      {"ko_KR.UTF-8", nullptr, "파일 열기 오류: ", "그런 파일이나 디렉터리가 없습니다", "UTF-8"},
      {nullptr, "ko_KR.UTF-8", "파일 열기 오류: ", "그런 파일이나 디렉터리가 없습니다", "UTF-8"},
      // The same texts in EUC-KR bytes.
      {"ko_KR.EUC-KR", nullptr, "\xC6\xC4\xC0\xCF \xBF\xAD\xB1\xE2 \xBF\xC0\xB7\xF9: ",
       "\xB1\xD7\xB7\xB1 \xC6\xC4\xC0\xCF\xC0\xCC\xB3\xAA \xB5\xF0\xB7\xBA\xC5\xCD\xB8\xAE\xB0\xA1 "
       "\xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9",
       "EUC-KR"},
      // A locale without a catalogue of ours: our text stays; glibc's French is its own.
      {"fr_FR.UTF-8", nullptr, "File open error: ", "Aucun fichier ou dossier de ce type", "UTF-8"},
      // A locale that is not installed is C.
      {"ko_KR.ISO-8859-1", nullptr, "File open error: ", "No such file or directory",
       "ANSI_X3.4-1968"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.lcall ? "LC_ALL=" : "LANG=") + (c.lcall  ? c.lcall
                                                                           : c.lang ? c.lang
                                                                                    : "(unset)");
    const Seen seen = inchild(c.lcall, c.lang);
    EXPECT_EQ(seen.message, c.message) << name;
    EXPECT_EQ(seen.reason, c.reason) << name;
    EXPECT_EQ(seen.codeset, c.codeset) << name;
    // Whatever the messages' language, the process's byte handling stays in the C locale.
    EXPECT_EQ(seen.ctype, "C") << name;
    EXPECT_EQ(seen.numeric, "C") << name;
    EXPECT_EQ(seen.collate, "C") << name;
  }
}

TEST(LocaleSetup, AStaticallyLinkedProgramGetsTheCodesetToo) {
#ifndef QM_STATIC_PROBE
  GTEST_SKIP() << "no static program in a sanitized build";
#else
  makelocales();
  const std::string command = "env -i LOCPATH=" + locpath +
                              " QM_LOCALEDIR=" QM_TEST_CATALOGUE
                              " LC_ALL=ko_KR.UTF-8 " QM_STATIC_PROBE;
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string all;
  char buf[512];
  for (size_t n; (n = fread(buf, 1, sizeof buf, out)) > 0;) all.append(buf, n);
  EXPECT_EQ(pclose(out), 0);
  EXPECT_EQ(all, "UTF-8\n파일 열기 오류: \n그런 파일이나 디렉터리가 없습니다\n");
#endif
}

TEST(LocaleSetup, WithoutSetupTextsStayAsWritten) {
  EXPECT_STREQ(_("File open error: "), "File open error: ");
  EXPECT_STREQ(N_("File open error: "), "File open error: ");
}

}  // namespace
