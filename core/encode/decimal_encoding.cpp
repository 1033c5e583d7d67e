#include "core/encode/decimal_encoding.h"

#include <array>
#include <cassert>
#include <cstring>

#include "core/text/vector_unit.h"

#if TARNWELL_X86_KERNELS
#include <immintrin.h>
#endif

namespace tarnwell {

namespace {

// The items without a prefix fit the table's narrowest entries.
constexpr std::size_t kItemStride = 8;

#if TARNWELL_X86_KERNELS

// Sixteen bytes become sixteen four-character cells "HTO," (hundreds, tens, ones, comma).
// Four cells at a time are then squeezed together by one byte shuffle that drops the
// leading digits a number does not have. Which shuffle fits is told by a key: the digit
// counts less one of the four numbers, read as a number in base 3 (the first is the lowest).

constexpr unsigned kGroupKeys = 81;

constexpr int Digits(unsigned key, int cell) {
    for (int i = 0; i < cell; ++i) key /= 3;
    return 1 + static_cast<int>(key % 3);
}

// Byte positions, within four cells, of the characters of their items. 0x80 makes the
// shuffle write a zero: past the end, and where the C format's blank follows the comma
// (the group's blanks are then laid over them).
struct alignas(16) GroupOrder {
    std::array<std::int8_t, 16> bytes{};
};

template <int Halves>
struct GroupLayouts {
    std::array<std::array<GroupOrder, Halves>, kGroupKeys> orders{};
    // The C format's blanks where the order leaves a zero after a comma, else zero: laid over
    // the shuffled cells with an OR.
    std::array<std::array<GroupOrder, Halves>, kGroupKeys> blanks{};
    std::array<std::uint8_t, kGroupKeys> lengths{};
    // Where each item of the group ends within its text.
    std::array<std::array<std::uint8_t, 4>, kGroupKeys> itemEnds{};
};

template <int Halves>
constexpr GroupLayouts<Halves> MakeLayouts() {
    constexpr bool withBlank = Halves == 2;
    GroupLayouts<Halves> layouts;
    for (unsigned key = 0; key < kGroupKeys; ++key) {
        auto& order = layouts.orders[key];
        int at = 0;
        auto put = [&](int source) {
            order[at / 16].bytes[at % 16] = static_cast<std::int8_t>(source);
            ++at;
        };
        for (int cell = 0; cell < 4; ++cell) {
            for (int digit = 3 - Digits(key, cell); digit < 4; ++digit) put(4 * cell + digit);
            if (withBlank) {
                layouts.blanks[key][at / 16].bytes[at % 16] = ' ';
                put(0x80);
            }
            layouts.itemEnds[key][cell] = static_cast<std::uint8_t>(at);
        }
        layouts.lengths[key] = static_cast<std::uint8_t>(at);
        while (at < 16 * Halves) put(0x80);
    }
    return layouts;
}

constexpr auto kDecLayouts = MakeLayouts<1>();
constexpr auto kCLayouts = MakeLayouts<2>();

// The cells of sixteen bytes, four to a register, and the keys of each four.
struct Cells {
    __m128i groups[4];
    std::uint32_t keys;  // one byte per group

    unsigned Key(int group) const { return (keys >> (8 * group)) & 0xFF; }
};

__attribute__((target("avx2"))) inline Cells MakeCells(const std::uint8_t* in) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m256i values = _mm256_cvtepu8_epi16(bytes);
    // Division by 100 and by 10 as multiplications, exact for values below 256.
    const __m256i hundreds = _mm256_mulhi_epu16(values, _mm256_set1_epi16(656));
    const __m256i belowHundred =
        _mm256_sub_epi16(values, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100)));
    const __m256i tens = _mm256_mulhi_epu16(belowHundred, _mm256_set1_epi16(6554));
    const __m256i ones =
        _mm256_sub_epi16(belowHundred, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
    // Little-endian 16-bit halves of a cell: hundreds then tens, ones then the comma.
    const __m256i front = _mm256_add_epi16(_mm256_or_si256(hundreds, _mm256_slli_epi16(tens, 8)),
                                           _mm256_set1_epi16('0' | '0' << 8));
    const __m256i back = _mm256_add_epi16(ones, _mm256_set1_epi16('0' | ',' << 8));
    // Within each 128-bit half: cells 0-3 and 8-11 (low), 4-7 and 12-15 (high).
    const __m256i low = _mm256_unpacklo_epi16(front, back);
    const __m256i high = _mm256_unpackhi_epi16(front, back);

    // Digit counts less one (0 to 2), then four of them weighed 1, 3, 9, 27 into a key.
    const auto atLeast = [&](int value) {
        const __m128i floor = _mm_set1_epi8(static_cast<char>(value));
        return _mm_cmpeq_epi8(_mm_max_epu8(bytes, floor), bytes);
    };
    const __m128i extraDigits =
        _mm_sub_epi8(_mm_setzero_si128(), _mm_add_epi8(atLeast(10), atLeast(100)));
    const __m128i pairs = _mm_maddubs_epi16(extraDigits, _mm_set1_epi16(1 | 3 << 8));
    const __m128i keys = _mm_madd_epi16(pairs, _mm_set1_epi32(1 | 9 << 16));
    const __m128i keyBytes = _mm_packus_epi16(_mm_packs_epi32(keys, keys), _mm_setzero_si128());
    return Cells{{_mm256_castsi256_si128(low), _mm256_castsi256_si128(high),
                  _mm256_extracti128_si256(low, 1), _mm256_extracti128_si256(high, 1)},
                 static_cast<std::uint32_t>(_mm_cvtsi128_si32(keyBytes))};
}

__attribute__((target("avx2"))) inline char* PutDecGroup(char* out, __m128i cells, unsigned key) {
    const __m128i order =
        _mm_load_si128(reinterpret_cast<const __m128i*>(&kDecLayouts.orders[key][0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(cells, order));
    return out + kDecLayouts.lengths[key];
}

// One 256-bit shuffle makes the whole group: each half of the register holds the four
// cells and picks the characters of its half of the text.
__attribute__((target("avx2"))) inline void PutCGroup(char* out, __m128i cells, unsigned key) {
    const __m256i both = _mm256_broadcastsi128_si256(cells);
    const __m256i order =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kCLayouts.orders[key][0]));
    const __m256i blanks =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kCLayouts.blanks[key][0]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_or_si256(_mm256_shuffle_epi8(both, order), blanks));
}

// The vector encoders take sixteen bytes a step, and leave the last few to the item table.
std::size_t VectorPart(std::span<const std::uint8_t> bytes) {
    return KernelVectorUnit() == VectorUnit::Avx2 ? bytes.size() / 16 * 16 : 0;
}

// `bytes` holds whole steps; returns the end of the text.
__attribute__((target("avx2"))) char* EncodeDecListAvx2(std::span<const std::uint8_t> bytes,
                                                        char* out) {
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        const Cells cells = MakeCells(bytes.data() + i);
#pragma GCC unroll 4
        for (int group = 0; group < 4; ++group)
            out = PutDecGroup(out, cells.groups[group], cells.Key(group));
    }
    return out;
}

// The same for the C items, whose line is carried in `line`.
__attribute__((target("avx2"))) char* EncodeCItemsAvx2(std::span<const std::uint8_t> bytes,
                                                       char* out, WidthLine& line) {
    // The group's items move on by two for a CR LF, and a line takes a whole group.
    assert(line.lineBreak == "\r\n" && line.width >= 20);
    const std::uint32_t width = line.width;
    std::uint32_t lineLength = line.length;
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        const Cells cells = MakeCells(bytes.data() + i);
#pragma GCC unroll 4
        for (int group = 0; group < 4; ++group) {
            const unsigned key = cells.Key(group);
            const unsigned length = kCLayouts.lengths[key];
            PutCGroup(out, cells.groups[group], key);
            if (lineLength + length <= width) {
                out += length;
                lineLength += length;
                continue;
            }
            // The line breaks after one item of these four (never two: a line holds more
            // than a group). Move the items after it on by two for the CR LF.
            const auto& ends = kCLayouts.itemEnds[key];
            int item = 0;
            while (lineLength + ends[item] <= width) ++item;
            const unsigned split = ends[item];
            const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + split));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + split + 2), rest);
            std::memcpy(out + split, "\r\n", 2);
            out += length + 2;
            lineLength = length - split;
        }
    }
    line.length = lineLength;
    return out;
}

#endif  // TARNWELL_X86_KERNELS

}  // namespace

char* EncodeDecList(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items) {
    std::size_t done = 0;
#if TARNWELL_X86_KERNELS
    done = VectorPart(bytes);
    out = EncodeDecListAvx2(bytes.first(done), out);
#endif
    for (const std::uint8_t byte : bytes.subspan(done))
        out = PutTableItem<kItemStride>(out, items, byte);
    return out;
}

char* EncodeCItems(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items,
                   WidthLine& line) {
    std::size_t done = 0;
#if TARNWELL_X86_KERNELS
    done = VectorPart(bytes);
    out = EncodeCItemsAvx2(bytes.first(done), out, line);
#endif
    for (const std::uint8_t byte : bytes.subspan(done))
        out = line.AfterItem(PutTableItem<kItemStride>(out, items, byte), items.length(byte));
    return out;
}

}  // namespace tarnwell
