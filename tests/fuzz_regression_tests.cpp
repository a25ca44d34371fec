// The fuzzers' seeds and every input that once made one of them fail,
// replayed through the same entries as the fuzz programs: each must reach
// its entry's documented outcome, here under the normal compiler and, in
// the asan build, under the sanitizers too.
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
  const char* name;
  bool (*entry)(const uint8_t* data, size_t size);
};

bool pictureEntry(const uint8_t* data, size_t size) {
  return fuzzPicture(data, size);
}

// Printed by its name, so that the test lists name the target.
void PrintTo(const FuzzTarget& target, std::ostream* out) {
  *out << target.name;
}

const FuzzTarget targets[] = {{"module", fuzzModule}, {"picture", pictureEntry},
                              {"rows", fuzzRows},     {"greeting", fuzzGreeting},
                              {"folder", fuzzFolder}, {"photo", fuzzPhoto}};

// The kept inputs of a target, seeds first, in name order.
std::vector<fs::path> keptInputs(const std::string& target) {
  std::vector<fs::path> inputs;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(LARK_FUZZ_DIR) / kind / target;
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  return inputs;
}

std::vector<uint8_t> bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, KeptInputsReachTheirOutcome) {
  const std::vector<fs::path> inputs = keptInputs(GetParam().name);
  EXPECT_FALSE(inputs.empty());  // at least the seeds
  for (const fs::path& input : inputs) {
    const std::vector<uint8_t> bytes = bytesOf(input);
    EXPECT_TRUE(GetParam().entry(bytes.data(), bytes.size())) << input;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<FuzzTarget>& target) {
                           return std::string(target.param.name);
                         });

// The picture entry's own rule, on inputs whose outcome is known: a card
// whose files are fine runs to its end, one that is not stops with a line
// naming the file.
TEST(FuzzPicture, OutcomeNamesTheFaultyFile) {
  const std::vector<fs::path> seeds = keptInputs("picture");
  ASSERT_FALSE(seeds.empty());
  const std::vector<uint8_t> seed = bytesOf(seeds.front());
  PictureFiles files = fuzzPictureSplit(seed.data(), seed.size());
  std::string message;
  const std::string whole = fuzzPictureJoin(files);
  EXPECT_TRUE(fuzzPicture(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(), &message));
  EXPECT_EQ(message, "");
  files.upper.resize(files.upper.size() - 1);
  const std::string cut = fuzzPictureJoin(files);
  EXPECT_TRUE(fuzzPicture(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), &message));
  EXPECT_EQ(message.rfind("screenh.dat: picture band ends before", 0), 0u) << message;
}

}  // namespace
