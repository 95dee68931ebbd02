// What a program does survives the way to Korean and back: each corpus listing is turned
// into its Korean form (qmcnv -e), and that form run by qmrun as a filter prints what
// PC-BASIC itself prints for the English listing, given the same answers. Every listing's
// form is UTF-8; every tenth one's is also run in Johab and in CP949 (the three are one
// text to the converter once read, and reading them is tested with the converter; a run
// costs PC-BASIC's start, and all three for all 100 take minutes on two cores). Runs are
// cut at a size and a time; a cut run is compared up to where the shorter one ends. The
// listings run several at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "johab/cp949.h"
#include "johab/transcode.h"
#include "run/runsupport.h"

namespace {

using namespace runsupport;
namespace fs = std::filesystem;

const std::string CORPUS = std::string(QM_SOURCE_DIR) + "/tests/corpus/basic-games";

// Answers for the games' questions, each ending in CR LF as a typed line does: yes and no,
// small numbers, a pair of coordinates, a word.
std::string cannedinput() {
  std::string input;
  for (int i = 0; i < 30; ++i) {
    for (const char* answer : {"Y", "YES", "5", "3", "1,2", "NO", "10", "2", "N", "0", "A"})
      input += std::string(answer) + "\r\n";
  }
  return input;
}

constexpr Limits LIMITS = {4096, 10};

// PC-BASIC ends an error message with a byte FFh that qmrun drops.
std::string withoutff(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\xff'), text.end());
  return text;
}

struct Listing {
  std::string name, english, johab;
};

struct Difference {
  std::string listing, form;
  RunResult expected, got;
};

// The shorter prefix equal when either run was cut, the whole output otherwise.
bool sameoutput(const RunResult& reference, const RunResult& run) {
  const std::string a = withoutff(reference.out), b = withoutff(run.out);
  if (!reference.cut && !run.cut) return a == b;
  const std::size_t n = std::min(a.size(), b.size());
  if (!reference.cut && a.size() < b.size()) return false;
  if (!run.cut && b.size() < a.size()) return false;
  return a.compare(0, n, b, 0, n) == 0;
}

void check(const Listing& listing, bool allcodes, const Scratch& scratch,
           const std::string& input, std::vector<Difference>& differences, std::mutex& lock) {
  // PC-BASIC run directly on the English listing, with its state in the scratch folder.
  const std::string state = scratch.path + "/" + listing.name + ".state";
  const RunResult reference = runcommand(
      {"pcbasic", "-n", "-q", "--codepage=949:nobox", "--double=True", "--state=" + state,
       "--logfile=/dev/null", listing.english},
      input, {"LC_ALL=C"}, LIMITS);
  std::string utf8, cp949;
  johab::toutf8(listing.johab, utf8);
  johab::tocp949(listing.johab, cp949);
  const std::pair<const char*, const std::string*> forms[] = {
      {"-u", &utf8}, {"-j", &listing.johab}, {"-w", &cp949}};
  for (const auto& [option, text] : forms) {
    if (!allcodes && std::string(option) != "-u") break;
    const std::string file =
        scratch.file(listing.name + option + ".bas", *text);
    // Under C the bytes pass as they are: CP949 out, as PC-BASIC's own.
    const RunResult run = runqmrun({option, file}, input, {"LC_ALL=C"}, LIMITS);
    if (sameoutput(reference, run)) continue;
    std::lock_guard<std::mutex> guard(lock);
    differences.push_back({listing.name, option, reference, run});
  }
}

// A sanitized build runs the listings that are run in all three codes only: what it looks
// for is in qmrun's own work, which those runs cover, and the rest is PC-BASIC's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t LISTING_STRIDE = 10;
#else
constexpr std::size_t LISTING_STRIDE = 1;
#endif

TEST(QmrunCorpus, EveryListingsKoreanFormRunsAsTheEnglishOne) {
  if (!havepcbasic()) GTEST_SKIP() << "PC-BASIC is not installed";
  Scratch scratch;
  std::vector<Listing> listings;
  for (const auto& entry : fs::directory_iterator(CORPUS)) {
    if (entry.path().extension() != ".bas") continue;
    const std::string name = entry.path().stem();
    const std::string korean = scratch.path + "/" + name + "_ko";
    const RunResult converted =
        runcommand({QMCNV, "-e", "-q", "-j", entry.path(), korean}, "", {"LC_ALL=C"});
    ASSERT_EQ(converted.status, 0) << name << converted.err;
    listings.push_back({name, entry.path(), readfile(korean + ".BAS")});
  }
  ASSERT_EQ(listings.size(), 100u);
  std::sort(listings.begin(), listings.end(),
            [](const Listing& a, const Listing& b) { return a.name < b.name; });
  const std::string input = cannedinput();
  std::vector<Difference> differences;
  std::mutex lock;
  std::atomic<std::size_t> nextlisting{0};
  const unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = nextlisting++ * LISTING_STRIDE) < listings.size();)
        check(listings[i], i % 10 == 0, scratch, input, differences, lock);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Difference& d : differences) {
    ADD_FAILURE() << d.listing << " in its Korean form (" << d.form
                  << ") ran otherwise.\nPC-BASIC on the English listing (status "
                  << d.expected.status << (d.expected.cut ? ", cut" : "") << "):\n"
                  << d.expected.out.substr(0, 2000) << "\nqmrun (status " << d.got.status
                  << (d.got.cut ? ", cut" : "") << "):\n"
                  << d.got.out.substr(0, 2000) << d.got.err.substr(0, 1000);
  }
}

}  // namespace
