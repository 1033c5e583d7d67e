#include "core/encode/decimal_encoding.h"

#include <array>
#include <cassert>
#include <cstring>

#include "core/text/vector_unit.h"

#if TARNWELL_X86_KERNELS
#include <immintrin.h>
#endif
#if TARNWELL_WASM_KERNELS
#include <wasm_simd128.h>
#endif

// The tables and the loops are the same for both vector units; making the cells and the
// shuffles that lay them out are each unit's own.
#define TARNWELL_DECIMAL_KERNELS (TARNWELL_X86_KERNELS || TARNWELL_WASM_KERNELS)

namespace tarnwell {

namespace {

// The items without a prefix fit the table's narrowest entries.
constexpr std::size_t kItemStride = 8;

#if TARNWELL_DECIMAL_KERNELS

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

#if TARNWELL_X86_KERNELS
using Register = __m128i;
constexpr VectorUnit kKernelUnit = VectorUnit::Avx2;
#define TARNWELL_KERNEL __attribute__((target("avx2")))
#else
using Register = v128_t;
constexpr VectorUnit kKernelUnit = VectorUnit::Simd128;
#define TARNWELL_KERNEL
#endif

// The cells of sixteen bytes, four to a register, and the keys of each four.
struct Cells {
    Register groups[4];
    std::uint32_t keys;  // one byte per group

    unsigned Key(int group) const { return (keys >> (8 * group)) & 0xFF; }
};

#if TARNWELL_X86_KERNELS

TARNWELL_KERNEL inline Cells MakeCells(const std::uint8_t* in) {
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

TARNWELL_KERNEL inline char* PutDecGroup(char* out, __m128i cells, unsigned key) {
    const __m128i order =
        _mm_load_si128(reinterpret_cast<const __m128i*>(&kDecLayouts.orders[key][0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(cells, order));
    return out + kDecLayouts.lengths[key];
}

// One 256-bit shuffle makes the whole group: each half of the register holds the four
// cells and picks the characters of its half of the text.
TARNWELL_KERNEL inline void PutCGroup(char* out, __m128i cells, unsigned key) {
    const __m256i both = _mm256_broadcastsi128_si256(cells);
    const __m256i order =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kCLayouts.orders[key][0]));
    const __m256i blanks =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kCLayouts.blanks[key][0]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_or_si256(_mm256_shuffle_epi8(both, order), blanks));
}

#else  // WebAssembly's SIMD128

inline Cells MakeCells(const std::uint8_t* in) {
    const v128_t bytes = wasm_v128_load(in);
    // Division by 100 and by 10 as a multiplication and a shift, exact for values below 256
    // (and the products fit 16 bits).
    const auto digitHalves = [](v128_t values, v128_t& front, v128_t& back) {
        const v128_t hundreds = wasm_u16x8_shr(wasm_i16x8_mul(values, wasm_i16x8_splat(41)), 12);
        const v128_t belowHundred =
            wasm_i16x8_sub(values, wasm_i16x8_mul(hundreds, wasm_i16x8_splat(100)));
        const v128_t tens = wasm_u16x8_shr(wasm_i16x8_mul(belowHundred, wasm_i16x8_splat(205)), 11);
        const v128_t ones =
            wasm_i16x8_sub(belowHundred, wasm_i16x8_mul(tens, wasm_i16x8_splat(10)));
        // Little-endian 16-bit halves of a cell: hundreds then tens, ones then the comma.
        front = wasm_i16x8_add(wasm_v128_or(hundreds, wasm_i16x8_shl(tens, 8)),
                               wasm_i16x8_splat('0' | '0' << 8));
        back = wasm_i16x8_add(ones, wasm_i16x8_splat('0' | ',' << 8));
    };
    v128_t lowFront, lowBack, highFront, highBack;
    digitHalves(wasm_u16x8_extend_low_u8x16(bytes), lowFront, lowBack);
    digitHalves(wasm_u16x8_extend_high_u8x16(bytes), highFront, highBack);

    // Digit counts less one (0 to 2), then four of them weighed 1, 3, 9, 27 into a key.
    const v128_t extraDigits = wasm_i8x16_sub(
        wasm_i8x16_splat(0), wasm_i8x16_add(wasm_u8x16_ge(bytes, wasm_i8x16_splat(10)),
                                            wasm_u8x16_ge(bytes, wasm_i8x16_splat(100))));
    const v128_t pairs =
        wasm_i16x8_add(wasm_v128_and(extraDigits, wasm_i16x8_splat(0xFF)),
                       wasm_i16x8_mul(wasm_u16x8_shr(extraDigits, 8), wasm_i16x8_splat(3)));
    const v128_t keys =
        wasm_i32x4_add(wasm_v128_and(pairs, wasm_i32x4_splat(0xFFFF)),
                       wasm_i32x4_mul(wasm_u32x4_shr(pairs, 16), wasm_i32x4_splat(9)));
    const v128_t keyWords = wasm_u16x8_narrow_i32x4(keys, keys);
    const v128_t keyBytes = wasm_u8x16_narrow_i16x8(keyWords, keyWords);
    return Cells{{wasm_i16x8_shuffle(lowFront, lowBack, 0, 8, 1, 9, 2, 10, 3, 11),
                  wasm_i16x8_shuffle(lowFront, lowBack, 4, 12, 5, 13, 6, 14, 7, 15),
                  wasm_i16x8_shuffle(highFront, highBack, 0, 8, 1, 9, 2, 10, 3, 11),
                  wasm_i16x8_shuffle(highFront, highBack, 4, 12, 5, 13, 6, 14, 7, 15)},
                 static_cast<std::uint32_t>(wasm_i32x4_extract_lane(keyBytes, 0))};
}

// A swizzle writes a zero for an index of 16 and above, 0x80 among them, as x86's shuffle does.
inline char* PutDecGroup(char* out, v128_t cells, unsigned key) {
    wasm_v128_store(out, wasm_i8x16_swizzle(cells, wasm_v128_load(&kDecLayouts.orders[key][0])));
    return out + kDecLayouts.lengths[key];
}

inline void PutCGroup(char* out, v128_t cells, unsigned key) {
    for (int half = 0; half < 2; ++half)
        wasm_v128_store(
            out + 16 * half,
            wasm_v128_or(wasm_i8x16_swizzle(cells, wasm_v128_load(&kCLayouts.orders[key][half])),
                         wasm_v128_load(&kCLayouts.blanks[key][half])));
}

#endif

// The vector encoders take sixteen bytes a step, and leave the last few to the item table.
std::size_t VectorPart(std::span<const std::uint8_t> bytes) {
    return KernelVectorUnit() == kKernelUnit ? bytes.size() / 16 * 16 : 0;
}

// `bytes` holds whole steps; returns the end of the text.
TARNWELL_KERNEL char* EncodeDecListVector(std::span<const std::uint8_t> bytes, char* out) {
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        const Cells cells = MakeCells(bytes.data() + i);
#pragma GCC unroll 4
        for (int group = 0; group < 4; ++group)
            out = PutDecGroup(out, cells.groups[group], cells.Key(group));
    }
    return out;
}

// The same for the C items, whose line is carried in `line`.
TARNWELL_KERNEL char* EncodeCItemsVector(std::span<const std::uint8_t> bytes, char* out,
                                         WidthLine& line) {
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
            std::memmove(out + split + 2, out + split, 16);
            std::memcpy(out + split, "\r\n", 2);
            out += length + 2;
            lineLength = length - split;
        }
    }
    line.length = lineLength;
    return out;
}

#endif  // TARNWELL_DECIMAL_KERNELS

}  // namespace

char* EncodeDecList(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items) {
    std::size_t done = 0;
#if TARNWELL_DECIMAL_KERNELS
    done = VectorPart(bytes);
    out = EncodeDecListVector(bytes.first(done), out);
#endif
    for (const std::uint8_t byte : bytes.subspan(done))
        out = PutTableItem<kItemStride>(out, items, byte);
    return out;
}

char* EncodeCItems(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items,
                   WidthLine& line) {
    std::size_t done = 0;
#if TARNWELL_DECIMAL_KERNELS
    done = VectorPart(bytes);
    out = EncodeCItemsVector(bytes.first(done), out, line);
#endif
    for (const std::uint8_t byte : bytes.subspan(done))
        out = line.AfterItem(PutTableItem<kItemStride>(out, items, byte), items.length(byte));
    return out;
}

}  // namespace tarnwell
