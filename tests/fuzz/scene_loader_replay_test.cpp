// The scene loader's fuzz target, run in the sanitized test build on its seed corpus and on mutations
// of it made the way the fuzzer makes them (bytes changed, spans cut or doubled, words of the
// dictionary put in), from a fixed seed. The fuzzer runs for a minute in CI; this keeps every test
// run checking that what it once ruled out (a crash, a sanitizer report, an exception that is not a
// content error) stays ruled out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace leaprun {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(LEAPRUN_FUZZ_DIR "/corpus/scene_loader"))
        out.push_back(test_support::readFile(entry.path()));
    return out;
}

// The quoted words of the fuzzer's dictionary, unescaped.
std::vector<std::string> dictionary() {
    std::vector<std::string> words;
    std::istringstream lines(test_support::readFile(LEAPRUN_FUZZ_DIR "/scene_loader.dict"));
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
        std::string word;
        for (size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && i + 2 < line.size()) ++i;
            word += line[i];
        }
        words.push_back(word);
    }
    return words;
}

std::string mutate(std::string text, const std::vector<std::string>& words, std::mt19937& random) {
    auto below = [&](size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    for (size_t steps = 1 + below(4); steps > 0; --steps) {
        const size_t at = below(text.size() + 1);
        switch (below(4)) {
            case 0:
                if (at < text.size()) text[at] = static_cast<char>(below(256));
                break;
            case 1: text.erase(at, below(16)); break;
            case 2: text.insert(at, text.substr(at, below(64))); break;
            default: text.insert(at, words[below(words.size())]); break;
        }
    }
    return text;
}

void feed(const std::string& text) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(SceneLoaderFuzzReplay, SeedsAndTheirMutationsCrashNothing) {
    const std::vector<std::string> corpus = seeds(), words = dictionary();
    ASSERT_FALSE(corpus.empty());
    ASSERT_FALSE(words.empty());
    std::mt19937 random(2024);
    for (const std::string& seed : corpus) {
        feed(seed);
        for (int i = 0; i < 3000; ++i) feed(mutate(seed, words, random));
    }
}

}  // namespace
}  // namespace leaprun
