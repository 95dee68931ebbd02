// The detection rule measured over many short texts with a fixed seed: a UTF-8 program with
// one stray byte is never taken (for Johab or CP949, and so converted into something else),
// while no Johab or CP949 text is ever refused. The texts are the Korean forms of the public
// listings (2-, 3- and 5-line snippets and whole listings) and random Korean texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/detect.h"
#include "convert/encoding.h"
#include "convert/input.h"
#include "convert/testsupport.h"
#include "johab/cp949.h"
#include "johab/kstable.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> koreanlistings() {
  std::vector<fs::path> files;
  for (const auto& entry :
       fs::directory_iterator(std::string(QM_SOURCE_DIR) + "/tests/corpus/basic-games")) {
    if (entry.path().extension() == ".bas") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> johabtexts;
  for (const fs::path& f : files) {
    const auto korean = testsupport::convert(testsupport::readfile(f.string()),
                                             {ENGLISH_TO_KOREAN, false, false});
    if (korean.result == CONVERTED) johabtexts.push_back(korean.output);
  }
  return johabtexts;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

std::string utf8of(std::string_view johabtext) {
  std::string out;
  EXPECT_TRUE(johab::toutf8(johabtext, out));
  return out;
}

bool hashangul(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    if (ishangul(johab::decodeutf8(utf8, i))) return true;
  }
  return false;
}

SourceResult taken(const std::string& bytes) {
  prepareconverter();
  return takeinput(bytes.data(), bytes.size(), ENCODING_DETECTED);
}

struct Tally {
  int texts = 0, taken = 0, wrongplace = 0;
};

TEST(StrayByte, OneStrayByteInAShortUtf8ProgramIsNeverTaken) {
  const std::vector<std::string> listings = koreanlistings();
  ASSERT_GE(listings.size(), 90u);
  std::mt19937 random(20);
  for (const std::size_t count : {2u, 3u, 5u}) {
    Tally tally;
    for (int trial = 0; trial < 3000; ++trial) {
      const std::vector<std::string> all = lines(listings[random() % listings.size()]);
      if (all.size() < count) continue;
      const std::size_t first = random() % (all.size() - count + 1);
      std::string snippet;
      for (std::size_t k = 0; k < count; ++k) snippet += all[first + k];
      snippet = utf8of(snippet);
      if (!hashangul(snippet)) continue;  // plain ASCII: no code to tell
      const std::size_t at = random() % (snippet.size() + 1);
      const char stray = static_cast<char>(0x80 + random() % 0x80);
      std::string broken = snippet;
      broken.insert(at, 1, stray);
      if (johab::isvalidutf8(broken)) continue;  // the byte completed a character
      ++tally.texts;
      const SourceResult result = taken(broken);
      if (result == SOURCE_TAKEN) {
        ++tally.taken;
        ADD_FAILURE() << "taken for " << (inputform.code == CODE_CP949 ? "CP949" : "Johab")
                      << ": " << testsupport::tohex(broken);
      } else {
        // Refused at the stray byte, or where the character it broke begins, or (when the
        // stray byte completed a character whose own last byte is then left over) just after.
        EXPECT_EQ(result, SOURCE_BROKEN_UTF8) << testsupport::tohex(broken);
        EXPECT_LE(inputfailure.offset, at + 2) << testsupport::tohex(broken);
        EXPECT_GE(inputfailure.offset + 3, at) << testsupport::tohex(broken);
        tally.wrongplace += inputfailure.offset > at;
      }
    }
    std::printf("%zu-line snippets: %d with a stray byte, %d taken (%.2f%%), %d refused at a "
                "later byte\n",
                count, tally.texts, tally.taken, 100.0 * tally.taken / tally.texts,
                tally.wrongplace);
    EXPECT_GT(tally.texts, 2000);
    EXPECT_EQ(tally.taken, 0);
  }
}

// The rule's verdict, whichever way the program reaches it: the fast way (Hangul in valid
// UTF-8 ahead) stops at a character Johab lacks before it meets the stray byte, and the whole
// rule then decides.
TEST(StrayByte, RefusedAtTheStrayByteWithItsPlace) {
  struct Case {
    std::string text;
    std::size_t line, column;
    unsigned char byte;
  };
  const Case cases[] = {
      {"10 \xec\x9d\xb8\xec\x87\x84 \"caf\xe9\"\n20 \xeb\x81\x9d\n", 1, 11, 0xe9},  // 인쇄, 끝
      {"\xeb\x81\x9d" "101.5\xe6\xa3\xbc\xa2", 1, 8, 0xa2},  // 끝101.5棼
      {"10 ? \"\xea\xb0\x80\"\r\n20 ? \"\xea\xb0\x80\xc3\"\r\n", 2, 8, 0xc3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testsupport::tohex(c.text));
    EXPECT_EQ(taken(c.text), SOURCE_BROKEN_UTF8) << johab::describe(inputfailure);
    EXPECT_EQ(inputfailure.line, c.line);
    EXPECT_EQ(inputfailure.column, c.column);
    EXPECT_EQ(inputfailure.code, c.byte);
  }
}

// Detection reads a pair as a character exactly when the conversion takes it: every byte
// pair of 80h and above, in either code.
TEST(StrayByte, DetectionReadsAPairAsTheConversionDoes) {
  int johabdiffer = 0, cp949differ = 0;
  for (unsigned lead = 0x80; lead <= 0xff; ++lead) {
    for (unsigned trail = 0; trail <= 0xff; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string_view text(pair, 2);
      std::string out;
      if (johabplausibility(text).decodes != johab::toutf8(text, out)) {
        if (++johabdiffer < 10) ADD_FAILURE() << "Johab " << testsupport::tohex(text);
      }
      if (cp949plausibility(text).decodes != johab::fromcp949(text, out)) {
        if (++cp949differ < 10) ADD_FAILURE() << "CP949 " << testsupport::tohex(text);
      }
    }
  }
  EXPECT_EQ(johabdiffer, 0);
  EXPECT_EQ(cp949differ, 0);
}

// A random Korean text: lines of ASCII words, numbers and words of syllables (all 11,172),
// jamo, symbols and hanja, in Johab.
std::string randomjohab(std::mt19937& random) {
  std::string text;
  const int linecount = 1 + static_cast<int>(random() % 5);
  for (int l = 0; l < linecount; ++l) {
    text += std::to_string(10 * (l + 1)) + " ";
    const int words = 1 + static_cast<int>(random() % 6);
    for (int w = 0; w < words; ++w) {
      const unsigned kind = random() % 4;
      if (kind == 0) {
        text += "A" + std::to_string(random() % 100);
      } else {
        const int length = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < length; ++c) {
          const unsigned pick = random() % 20;
          uint16_t code = 0;
          if (pick < 16) {
            code = johab::codeof(johab::firstsyllable + random() % johab::syllablecount);
          } else if (pick < 17) {
            code = johab::codeof(johab::firstjamo + random() % (johab::lastjamo - johab::firstjamo + 1));
          } else {
            const auto& entry =
                johab::kstable::cp949decodings[random() % johab::kstable::cp949decodingscount];
            code = johab::kstable::johabcode(entry.value);
          }
          if (code == 0) continue;
          text += static_cast<char>(code >> 8);
          text += static_cast<char>(code & 0xff);
        }
      }
      text += w + 1 < words ? (random() % 2 ? " " : ", ") : "";
    }
    text += "\r\n";
  }
  return text;
}

void expecttaken(const std::string& johabtext, int* refused) {
  std::string cp949;
  ASSERT_TRUE(johab::tocp949(johabtext, cp949));
  for (const std::string* text : {&johabtext, static_cast<const std::string*>(&cp949)}) {
    if (taken(*text) == SOURCE_TAKEN) continue;
    ++*refused;
    ADD_FAILURE() << (text == &cp949 ? "CP949" : "Johab") << " refused: " << johab::describe(inputfailure) << " "
                  << testsupport::tohex(*text);
  }
}

TEST(StrayByte, NoJohabOrCp949TextIsRefused) {
  int refused = 0, texts = 0;
  for (const std::string& listing : koreanlistings()) {
    expecttaken(listing, &refused);
    const std::vector<std::string> all = lines(listing);
    for (const std::size_t count : {1u, 2u, 3u, 5u}) {
      for (std::size_t first = 0; first + count <= all.size(); first += count) {
        std::string snippet;
        for (std::size_t k = 0; k < count; ++k) snippet += all[first + k];
        expecttaken(snippet, &refused);
        texts += 2;
      }
    }
  }
  std::mt19937 random(949);
  for (int trial = 0; trial < 20000; ++trial, texts += 2) expecttaken(randomjohab(random), &refused);
  std::printf("%d Johab and CP949 texts, %d refused\n", texts, refused);
  EXPECT_EQ(refused, 0);
}

}  // namespace
