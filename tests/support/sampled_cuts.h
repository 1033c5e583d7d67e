#pragma once

// Free of GoogleTest, as the fuzz targets cut their texts with it.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwell::test {

// Where to cut a text into the pieces a decoder is given: `count` places (0 to 7) spread
// over it, chosen from the text itself so that a finding replays. Cutting at every place
// costs a decoder call per character; a few places per input let the fuzzer try far more
// inputs, and over a run it tries every place.
inline std::vector<std::size_t> SampledCuts(std::string_view text, unsigned count) {
    std::vector<std::size_t> cuts;
    if (text.size() < 2) return cuts;
    std::uint64_t state = 0xCBF29CE484222325u ^ text.size();  // FNV-1a, then an LCG
    for (unsigned char c : text) state = (state ^ c) * 0x100000001B3u;
    for (unsigned i = 0; i < count; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        cuts.push_back(1 + static_cast<std::size_t>((state >> 33) % (text.size() - 1)));
    }
    // A cut next to the first one too: pieces of one character, where states meet.
    if (count > 0 && cuts.front() + 1 < text.size()) cuts.push_back(cuts.front() + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

}  // namespace tarnwell::test
