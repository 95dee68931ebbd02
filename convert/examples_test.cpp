// The bundled example and what qmcnv makes of it stay in step with the program.

#include <gtest/gtest.h>

#include <string>

#include "convert/testsupport.h"

namespace {

using testsupport::readfile;

const std::string EXAMPLES = std::string(QM_SOURCE_DIR) + "/examples/";

TEST(Examples, GradesConversionsAreWhatTheProgramMakes) {
  testsupport::TempDir dir;
  testsupport::writefile(dir.file("grades.bas"), readfile(EXAMPLES + "grades.bas"));
  const auto english = testsupport::runqmcnv({"grades.bas", "grades-en.bas"}, dir.path());
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(readfile(dir.file("grades-en.bas")), readfile(EXAMPLES + "grades-en.bas"));
  EXPECT_EQ(english.err, readfile(EXAMPLES + "grades-report.txt"));
  const auto korean =
      testsupport::runqmcnv({"-e", "grades-en.bas", "grades-en-ko.bas"}, dir.path());
  ASSERT_EQ(korean.status, 0) << korean.err;
  EXPECT_EQ(readfile(dir.file("grades-en-ko.bas")), readfile(EXAMPLES + "grades-en-ko.bas"));
}

std::string withlf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The UTF-8 copy converts with no iconv step: the output is the Johab conversion as
// Python's codec reads it, with the copy's LF line ends, and the counts are the same.
TEST(Examples, GradesInUtf8ConvertsLikeTheJohabOriginal) {
  const std::string utf8 = readfile(EXAMPLES + "grades-utf8.bas");
  ASSERT_EQ(utf8, withlf(testsupport::pythondecode(readfile(EXAMPLES + "grades.bas"))));
  testsupport::TempDir dir;
  testsupport::writefile(dir.file("grades-utf8.bas"), utf8);
  const auto english = testsupport::runqmcnv({"grades-utf8.bas", "grades-en.bas"}, dir.path());
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(readfile(dir.file("grades-en.bas")),
            withlf(testsupport::pythondecode(readfile(EXAMPLES + "grades-en.bas"))));
  const std::string report = readfile(EXAMPLES + "grades-report.txt");
  const std::size_t counts = report.find("\tNumber");
  EXPECT_EQ(english.err.substr(english.err.find("\tNumber")), report.substr(counts));
  const auto korean =
      testsupport::runqmcnv({"-e", "grades-en.bas", "grades-en-ko.bas"}, dir.path());
  ASSERT_EQ(korean.status, 0) << korean.err;
  EXPECT_EQ(readfile(dir.file("grades-en-ko.bas")),
            withlf(testsupport::pythondecode(readfile(EXAMPLES + "grades-en-ko.bas"))));
}

// The CP949 copy, as Korean Windows programs write it (CR LF lines), converts with no iconv
// step as well, and comes back in CP949: Python's cp949 codec reads the Johab results.
TEST(Examples, GradesInCp949ConvertsLikeTheJohabOriginal) {
  const std::string cp949 = readfile(EXAMPLES + "grades-cp949.bas");
  ASSERT_EQ(testsupport::pythondecode(cp949, "cp949"),
            testsupport::pythondecode(readfile(EXAMPLES + "grades.bas")));
  testsupport::TempDir dir;
  testsupport::writefile(dir.file("grades-cp949.bas"), cp949);
  const auto english = testsupport::runqmcnv({"grades-cp949.bas", "grades-en.bas"}, dir.path());
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(testsupport::pythondecode(readfile(dir.file("grades-en.bas")), "cp949"),
            testsupport::pythondecode(readfile(EXAMPLES + "grades-en.bas")));
  const std::string report = readfile(EXAMPLES + "grades-report.txt");
  EXPECT_EQ(english.err.substr(english.err.find("\tNumber")),
            report.substr(report.find("\tNumber")));
}

TEST(Examples, GradesIsJohabWithCrLfLines) {
  const std::string text = readfile(EXAMPLES + "grades.bas");
  ASSERT_FALSE(text.empty());
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(text[i - 1], '\r');
      ++lines;
    }
  }
  EXPECT_EQ(text.back(), '\n');
  EXPECT_GT(lines, 30u);
  // Decodes as Johab (Python's codec), and the Korean keywords it is meant to show are in it.
  int status = 0;
  const std::string utf8 = testsupport::shell(
      "python3 -c \"import sys; print(open(sys.argv[1], 'rb').read().decode('johab'))\" '" +
          EXAMPLES + "grades.bas'",
      &status);
  ASSERT_EQ(status, 0);
  for (const char* word :
       {"만약", "그러면", "반복", "인쇄", "자료", "주의", "이름$", "\"*** 학생 성적표 ***\""}) {
    EXPECT_NE(utf8.find(word), std::string::npos) << word;
  }
}

}  // namespace
