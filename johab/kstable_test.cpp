// The codec against glibc's iconv for every code: each pair of Johab and CP949 with a lead
// byte from 80h, each character from U+0080 up, one at a time, both ways. The codec's own
// table was generated from iconv when the program was built; this finds a table that is
// stale, or read wrong.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "johab/cp949.h"
#include "johab/transcode.h"

namespace {

// iconv's conversion of one character.
class Oracle {
 public:
  Oracle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Oracle() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  bool convert(const std::string& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size(), ol = sizeof buffer;
    char* op = buffer;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return false;
    if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<std::size_t>(-1)) return false;
    out.assign(buffer, static_cast<std::size_t>(op - buffer));
    return true;
  }

  // As the codec takes it: a character that becomes ASCII (iconv turns the won sign into 5Ch)
  // has no form of its own. `pair` asks for a two-byte result.
  bool converttext(const std::string& in, std::string& out, bool pair) {
    if (!convert(in, out) || out.empty() || static_cast<unsigned char>(out[0]) < 0x80)
      return false;
    return !pair || out.size() == 2;
  }

 private:
  iconv_t cd_;
};

std::string pairtext(uint32_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
}

std::string utf8of(char32_t c) {
  std::string s;
  if (c < 0x800) {
    s += static_cast<char>(0xc0 | c >> 6);
  } else if (c < 0x10000) {
    s += static_cast<char>(0xe0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
  }
  s += static_cast<char>(0x80 | (c & 0x3f));
  return s;
}

using PairConversion = bool (*)(std::string_view, std::string&, johab::Failure*);

struct PairCase {
  const char* name;  // a test name
  const char* to;
  const char* from;
  PairConversion convert;
  bool pair;  // the result is one pair
};

bool fromcp949(std::string_view t, std::string& o, johab::Failure* f) {
  return johab::fromcp949(t, o, f);
}

class EveryPair : public testing::TestWithParam<PairCase> {};

// The result, or the refusal with the character iconv reads the pair as (0 when none).
TEST_P(EveryPair, ConvertsAsIconv) {
  const PairCase& c = GetParam();
  Oracle oracle(c.to, c.from), reader("UTF-32LE", c.from);
  ASSERT_TRUE(oracle.ok() && reader.ok()) << "glibc iconv with JOHAB and CP949 is needed";
  int mismatches = 0;
  for (uint32_t code = 0x8000; code <= 0xffff && mismatches < 10; ++code) {
    const std::string in = pairtext(code);
    std::string want, got, read;
    johab::Failure failure;
    const bool expected = oracle.converttext(in, want, c.pair);
    const bool converted = c.convert(in, got, &failure);
    bool same = expected == converted && (!expected || want == got);
    if (same && !converted && failure.character != 0) {
      const bool readable = reader.convert(in, read) && read.size() == 4;
      same = readable && failure.character == static_cast<char32_t>(
                                                   static_cast<unsigned char>(read[0]) |
                                                   static_cast<unsigned char>(read[1]) << 8);
    }
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << c.name << std::hex << " 0x" << code << ": iconv "
                    << (expected ? "converts" : "refuses") << ", the codec "
                    << (converted ? "converts" : "refuses") << " (character U+"
                    << static_cast<uint32_t>(failure.character) << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kstable, EveryPair,
    testing::Values(PairCase{"JohabToUtf8", "UTF-8", "JOHAB", johab::toutf8, false},
                    PairCase{"Cp949ToJohab", "JOHAB", "CP949", fromcp949, true},
                    PairCase{"JohabToCp949", "CP949", "JOHAB", johab::tocp949, true}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(EveryCharacter, BecomesJohabAsIconv) {
  Oracle oracle("JOHAB", "UTF-8");
  ASSERT_TRUE(oracle.ok()) << "glibc iconv with JOHAB is needed";
  int mismatches = 0;
  for (char32_t c = 0x80; c <= 0x10ffff && mismatches < 10; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    const std::string in = utf8of(c);
    std::string want, got;
    const bool expected = oracle.converttext(in, want, true);
    const bool converted = johab::fromutf8(in, got);
    if (expected != converted || (expected && want != got)) {
      ++mismatches;
      ADD_FAILURE() << std::hex << "U+" << static_cast<uint32_t>(c) << ": iconv "
                    << (expected ? "converts" : "refuses") << ", the codec "
                    << (converted ? "converts" : "refuses");
    }
  }
}

}  // namespace
