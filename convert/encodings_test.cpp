// The three Korean codes on the real binary: which one a source is taken for, that each
// comes back in its own code (checked against Python's codecs), the terminal rule through a
// pseudo-terminal, and the faults of descriptors and permission bits.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "convert/detect.h"
#include "convert/testsupport.h"
#include "johab/cp949.h"
#include "johab/literal.h"

namespace {

using testsupport::Outcome;
using testsupport::QMCNV;
using testsupport::readfile;
using testsupport::shell;
using testsupport::TempDir;
using testsupport::writefile;

// The expected texts below start as Johab literals and reach the other codes through this helper
// and utf8, so one spelling of a line serves every code it is tried in.
std::string cp949(std::string_view johabtext) {
  std::string out;
  johab::tocp949(johabtext, out);
  return out;
}

std::string utf8(std::string_view johabtext) {
  std::string out;
  johab::toutf8(johabtext, out);
  return out;
}

TEST(Detection, TakesEachTextForTheMostPlausibleCode) {
  struct Case {
    std::string text;
    SourceCode code;
    const char* why;
  };
  // The hanja rows show the order of the rules. Lead byte FD has characters in CP949 alone, so
  // only that reading decodes. Lead byte F9 has hanja in both codes, so both readings decode with
  // no common syllable at all, and the tie of 0 to 0 goes to Johab. D9 31 is Johab because a CP949
  // pair led by D9 needs a trail byte of A1 or above.
  const Case cases[] = {
      {"10 PRINT A\r\n", CODE_JOHAB, "ASCII only"},
      {"\xef\xbb\xbf"
       "10 PRINT A\r\n",
       CODE_UTF8, "byte-order mark"},
      {utf8("10 인쇄 \"가\"\n"_johab), CODE_UTF8, "valid UTF-8 with Hangul"},
      {std::string("10 인쇄 \"가\"\r\n"_johab), CODE_JOHAB, "Johab"},
      {cp949("10 인쇄 \"가\"\r\n"_johab), CODE_CP949, "CP949 (EUC-KR: common syllables only)"},
      {cp949("10 ? \"똠방각하 햏\"\r\n"_johab), CODE_CP949, "CP949 with other syllables"},
      {std::string("가"_johab), CODE_JOHAB, "short: Johab 8861 reads as an uncommon CP949 one"},
      {cp949("가"_johab), CODE_CP949, "short: CP949 B0A1 reads as an uncommon Johab one"},
      {cp949("이름"_johab), CODE_CP949, "both decode, CP949 has more common syllables"},
      {std::string("이름"_johab), CODE_JOHAB, "both decode, Johab has more common syllables"},
      {cp949("햏"_johab), CODE_JOHAB, "a tie: nothing tells them apart"},
      {cp949("똠"_johab), CODE_JOHAB, "a lone uncommon syllable reads as a common Johab one"},
      {"\xff\xff", CODE_JOHAB, "neither decodes and it is no UTF-8"},
      {"10 ? \"\xfd\xa1 \xfd\xfe\"\r\n", CODE_CP949, "hanja of CP949's last row: 爻 and 詰"},
      {"10 ? \"\xf9\xa1 \xf9\xfe\"\r\n", CODE_JOHAB, "the same hanja in Johab"},
      {std::string("10 ? \"\xd9\x31\"\r\n"), CODE_JOHAB, "a Johab symbol of row D9"},
  };
  for (const Case& c : cases) {
    const Detection d = detectcode(c.text);
    EXPECT_EQ(d.code, c.code) << c.why;
    EXPECT_FALSE(d.brokenutf8) << c.why;
  }
  // Six Hangul sequences (인, 쇄, 가, 나, 다, 라) stand against one broken run, the FF, so the text
  // counts as UTF-8 although it is not valid throughout.
  const std::string broken = utf8("10 인쇄 \"가나다\"\n20 ? \"라"_johab) + "\xff" + "\"\n";
  const Detection d = detectcode(broken);
  EXPECT_EQ(d.code, CODE_UTF8);
  EXPECT_TRUE(d.brokenutf8);
  // FF occurs in no UTF-8 sequence, so the search can only find the byte put in above.
  EXPECT_EQ(d.broken, broken.find('\xff'));
}

// Python's codec writes a UTF-8 file in `codec`.
void pythonencode(const std::string& codec, const std::string& in, const std::string& out) {
  // An empty newline argument keeps Python from translating CR LF, and the output is opened as
  // binary, so the line ends survive. The paths stand in single quotes and must not contain one
  // themselves.
  shell(
      "python3 -c \"import sys; i, o, c = sys.argv[1:]; "
      "open(o,'wb').write(open(i,encoding='utf-8',newline='').read().encode(c))\" '" +
      in + "' '" + out + "' " + codec);
}

// Each code comes back in its own code and says the same as the UTF-8 original does.
TEST(Encodings, EachCodeConvertsLikeTheOthersAndStaysInItsCode) {
  TempDir dir;
  // The added line brings syllables outside the 2,350 common ones, which CP949 and Johab can hold
  // but plain EUC-KR cannot encode in two bytes.
  const std::string source = readfile(std::string(QM_SOURCE_DIR) + "/examples/grades-utf8.bas") +
                             "940 ? \"똠방각하 햏\"\n";
  writefile(dir.file("utf-8.bas"), source);
  // Without options Korean keywords become English; with -e it is the other way round, so both
  // directions are compared.
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-e"}}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"utf-8.bas", "utf-8.out"});
    // The UTF-8 run comes first because its output and messages are the measure for the two other
    // codes.
    const Outcome reference = testsupport::runqmcnv(args, dir.path());
    ASSERT_EQ(reference.status, 0) << reference.err;
    const std::string expected = readfile(dir.file("utf-8.out"));
    for (const std::string codec : {"johab", "cp949"}) {
      SCOPED_TRACE(codec);
      pythonencode(codec, dir.file("utf-8.bas"), dir.file(codec + ".bas"));
      args = options;
      args.insert(args.end(), {codec + ".bas", codec + ".out"});
      const Outcome r = testsupport::runqmcnv(args, dir.path());
      ASSERT_EQ(r.status, 0) << r.err;
      // Decoding strictly by the codec the source was written in also shows that the output stayed
      // in that code.
      EXPECT_EQ(testsupport::pythondecode(readfile(dir.file(codec + ".out")), codec), expected);
      // Only the text from the counts onward is compared. If a run prints no counts, find gives
      // npos and substr throws, which fails the test too.
      EXPECT_EQ(r.err.substr(r.err.find("Number of")),
                reference.err.substr(reference.err.find("Number of")));
    }
  }
}

TEST(Encodings, OptionsForceTheCodeAndBrokenUtf8IsRefusedWithItsPlace) {
  TempDir dir;
  const std::string text = "10 인쇄 \"가\"\r\n20 ? \"나\"\r\n"_johab.c_str();
  writefile(dir.file("cp.bas"), cp949(text));
  // C3 announces a two-byte sequence, but the first byte of 나 is no continuation byte. So C3 alone
  // is broken and 나 is still read whole: four Hangul sequences against one broken run, which makes
  // this refused UTF-8 and not Johab or CP949.
  writefile(dir.file("broken.bas"), utf8(text).insert(utf8(text).find("나"), "\xc3"));
  // Detection takes a lone CP949 똠 for Johab, so this file converts properly only when the option
  // names its code.
  writefile(dir.file("lone.bas"), cp949("10 ? \"똠\"\r\n"_johab));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // With -qj the CP949 bytes of 인쇄 are read as Johab, where they are no keyword but a name, and
  // come out romanized. The strings pass through untouched, so they are still CP949 in the output.
  // The columns count characters: in broken.bas the six of 20 ? " come before the bad byte, which
  // is therefore column 7.
  const Case cases[] = {
      {{"-q", "cp.bas"}, 0, cp949("10 print \"가\"\r\n20 print \"나\"\r\n"_johab), ""},
      {{"-qw", "cp.bas"}, 0, cp949("10 print \"가\"\r\n20 print \"나\"\r\n"_johab), ""},
      {{"-q", "--cp949", "lone.bas"}, 0, cp949("10 print \"똠\"\r\n"_johab), ""},
      {{"-qj", "cp.bas"}, 0, "10 ChyaelTzeok" + cp949(" \"가\"\r\n20 print \"나\"\r\n"_johab), ""},
      {{"-qu", "cp.bas"},
       255,
       "",
       "File conversion error: cp.bas: line 1, column 4: not valid UTF-8\n"},
      {{"-q", "broken.bas"},
       255,
       "",
       "File conversion error: broken.bas: line 2, column 7: byte C3h is no UTF-8, and the rest "
       "of the file is UTF-8 (if this is a Johab file, -j reads it as Johab)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome r = testsupport::runqmcnv(c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    // A refused file must leave standard output empty, not half converted.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Encodings, TerminalShowsTheTextInItsOwnCode) {
  const bool locales = testsupport::maketestlocales();
  TempDir dir;
  const std::string text = "10 ? \"가\"\r\n"_johab.c_str();
  const std::string converted = "10 print \"가\"\r\n"_johab.c_str();
  writefile(dir.file("j.bas"), text);
  writefile(dir.file("w.bas"), cp949(text));
  writefile(dir.file("u.bas"), utf8(text));
  struct Case {
    std::string locale, file, shown;
  };
  std::vector<Case> cases = {
      {"C.UTF-8", "j.bas", utf8(converted)},
      {"C.UTF-8", "w.bas", utf8(converted)},
      {"C.UTF-8", "u.bas", utf8(converted)},
      {"C", "j.bas", converted},  // ASCII holds no Korean: the source's code
      {"C", "w.bas", cp949(converted)},
  };
  // These cases run only where the Korean test locales could be made; the ones above need just C
  // and C.UTF-8.
  if (locales) {
    cases.push_back({"ko_KR.EUC-KR", "j.bas", cp949(converted)});
    cases.push_back({"ko_KR.EUC-KR", "u.bas", cp949(converted)});
    cases.push_back({"ko_KR.UTF-8", "w.bas", utf8(converted)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + c.file);
    EXPECT_EQ(testsupport::onterminal(dir.path(), c.locale, {"-q", c.file}), c.shown);
  }
  EXPECT_EQ(testsupport::onterminal(dir.path(), "C.UTF-8", {"-q", "w.bas", "/dev/tty"}), utf8(converted))
      << "a terminal named as OutFile";
  // Not on a terminal: the source's code.
  EXPECT_EQ(testsupport::runqmcnv({"-q", "j.bas"}, dir.path()).out, converted);
  // Here standard output is captured and not a terminal, so the bytes stay CP949.
  EXPECT_EQ(testsupport::runqmcnv({"-q", "w.bas"}, dir.path()).out, cp949(converted));
  // A Johab byte pair that stands for nothing cannot be shown: refused with its place.
  writefile(dir.file("bad.bas"), "10 ? \"\x84\x41\"\r\n");
  // The -j is needed: 84 41 is a syllable in CP949, so detection would choose that code and find
  // nothing to refuse.
  EXPECT_EQ(testsupport::onterminal(dir.path(), "C.UTF-8", {"-qj", "bad.bas"}),
            "File conversion error: bad.bas: line 1, column 7: Johab code 8441 stands for no "
            "character\n");
}

// Started with a standard descriptor closed, qmcnv gives it /dev/null, so a message never goes
// into a FIFO OutFile that would otherwise have taken descriptor 2.
TEST(Faults, ClosedStandardDescriptorsTakeNothingMeantForThem) {
  TempDir dir;
  // The line number 10 appears twice, which stops the conversion with a message, the very thing
  // that must not land in the FIFO.
  writefile(dir.file("bad.bas"), "10 A\r\n10 B\r\n");
  writefile(dir.file("good.bas"), "10 PRINT A\r\n");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  int status = -1;
  // The reader starts in the background because opening a FIFO for writing waits for one. The
  // timeout ends it if no writer comes, and wait makes sure that got is complete before it is
  // read.
  shell("cd '" + dir.path() + "' && { timeout 20 cat fifo > got & '" + QMCNV +
            "' bad.bas fifo 2>&-; wait; }",
        &status);
  EXPECT_EQ(readfile(dir.file("got")), "");
  // Standard error is merged into the result, so the comparison below also fails on a stray
  // message.
  const std::string out =
      shell("cd '" + dir.path() + "' && '" + QMCNV + "' -q good.bas <&- 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "10 print A\r\n");
}

// The owner of a set-user-ID program converts it in place, as an unprivileged user: the
// mode stays 4755. Root converting another user's file keeps owner and mode as well.
TEST(Faults, SetIdBitsSurviveAnInPlaceConversion) {
  // Both the chown to another user and setpriv need root.
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  // A copy of the program where the other user can run it, whatever the build folder allows.
  const std::string program = dir.file("qmcnv");
  writefile(program, readfile(QMCNV));
  ::chmod(program.c_str(), 0755);
  const std::string asnobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  int runs = -1;
  // A trial run tells an environment where that user cannot start the program from a real failure
  // of the conversion.
  shell(asnobody + "'" + program + "' --version > /dev/null 2>&1", &runs);
  if (runs != 0) GTEST_SKIP() << "the unprivileged user cannot run the program here";
  const std::string file = dir.file("prog.bas");
  for (const bool asowner : {true, false}) {
    SCOPED_TRACE(asowner ? "as the owner" : "as root");
    writefile(file, "10 PRINT A\r\n");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    // The mode is set after the owner, since a chown can clear the set-ID bits. Together the two
    // values give 06755, the mode expected at the end.
    ASSERT_EQ(::chmod(file.c_str(), 04755 | 02000), 0);
    int status = -1;
    const std::string as = asowner ? asnobody : "";
    const std::string err = shell(as + "'" + program + "' -qe -i '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << err;
    // The changed text shows that the conversion took place; otherwise an untouched file would
    // pass the mode and owner checks.
    EXPECT_EQ(readfile(file), "10 인쇄 A\r\n"_johab.c_str());
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission and set-ID bits.
    EXPECT_EQ(st.st_mode & 07777, 06755u);
    // In the root run, a file newly made by the program and not handed back would belong to user 0
    // here.
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
}

}  // namespace
