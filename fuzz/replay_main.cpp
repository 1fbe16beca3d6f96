// Runs a fuzz target without libFuzzer: every file named on the command line,
// then a fixed number of deterministic mutations of those files (byte flips,
// truncations, insertions), so the sanitizer build exercises the parser on
// damaged input in every test run.
//   NAME_replay [--mutations N] FILE...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    long mutations = 2000;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
            continue;
        }
        std::ifstream f(argv[i], std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) seeds.emplace_back();
    for (const auto& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::mt19937 random(12345);
    for (long n = 0; n < mutations; ++n) {
        std::vector<uint8_t> input = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const int kind = static_cast<int>(random() % 4);
            if (kind == 0 && !input.empty()) input[random() % input.size()] = static_cast<uint8_t>(random());
            else if (kind == 1 && !input.empty()) input.resize(random() % input.size());
            else if (kind == 2) input.insert(input.begin() + (input.empty() ? 0 : random() % input.size()), static_cast<uint8_t>(random()));
            else if (!input.empty()) input[random() % input.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    return 0;
}
