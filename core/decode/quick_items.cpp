#include "core/decode/quick_items.h"

#include <cassert>
#include <cstring>

#include "core/text/vector_unit.h"

#if TARNWELL_X86_KERNELS
#include <immintrin.h>
#endif
#if TARNWELL_WASM_KERNELS
#include <wasm_simd128.h>
#endif

namespace tarnwell {

namespace {

// A byte as this program writes it in decimal: one to three digits, without a leading zero,
// at most 255. Returns the character after the digits, or null where they are not such a
// byte. Reads three characters: the caller has made sure they are there.
inline const char* ReadDecimalByte(const char* at, unsigned& value) {
    value = static_cast<unsigned char>(at[0] - '0');
    if (value > 9) return nullptr;
    unsigned digit = static_cast<unsigned char>(at[1] - '0');
    if (digit <= 9) {
        if (value == 0) return nullptr;  // a leading zero (in C, an octal number)
        value = value * 10 + digit;
        digit = static_cast<unsigned char>(at[2] - '0');
        if (digit <= 9) {
            value = value * 10 + digit;
            if (value > 255) return nullptr;
            ++at;
        }
        ++at;
    }
    return at + 1;
}

inline bool BeginsWithPrefix(const char* at, std::string_view prefix) {
    return prefix.empty() || std::memcmp(at, prefix.data(), prefix.size()) == 0;
}

const char* ReadPlainHexScalar(const char* text, const char* end, std::uint8_t*& out) {
    while (end - text >= 2) {
        unsigned byte;
        if (!ReadHexPair(text, byte)) break;
        *out++ = static_cast<std::uint8_t>(byte);
        text += 2;
    }
    return text;
}

#if TARNWELL_X86_KERNELS
// Takes 32 characters at a time while all are hexadecimal digits, then leaves the rest to
// the digit table.
__attribute__((target("avx2"))) const char* ReadPlainHexAvx2(const char* text, const char* end,
                                                             std::uint8_t*& out) {
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    const __m256i lowerCase = _mm256_set1_epi8(0x20);
    const __m256i letterA = _mm256_set1_epi8('a');
    const __m256i five = _mm256_set1_epi8(5);
    const __m256i ten = _mm256_set1_epi8(10);
    // Each pair of digit values becomes high * 16 + low in a 16-bit lane.
    const __m256i pairWeights = _mm256_set1_epi16(0x0110);
    while (end - text >= 32) {
        const __m256i characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
        const __m256i digit = _mm256_sub_epi8(characters, zero);
        const __m256i letter = _mm256_sub_epi8(_mm256_or_si256(characters, lowerCase), letterA);
        // x <= limit, unsigned: min(x, limit) == x.
        const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, nine), digit);
        const __m256i isLetter = _mm256_cmpeq_epi8(_mm256_min_epu8(letter, five), letter);
        if (_mm256_movemask_epi8(_mm256_or_si256(isDigit, isLetter)) != -1) break;
        const __m256i values = _mm256_blendv_epi8(_mm256_add_epi8(letter, ten), digit, isDigit);
        const __m256i pairs = _mm256_maddubs_epi16(values, pairWeights);
        // Packing works per 128-bit lane; the permute puts both lanes' bytes in the low half.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs, pairs), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        out += 16;
        text += 32;
    }
    return ReadPlainHexScalar(text, end, out);
}
#endif

#if TARNWELL_WASM_KERNELS
// The same as ReadPlainHexAvx2 in two 128-bit registers, 32 characters at a time.
const char* ReadPlainHexSimd128(const char* text, const char* end, std::uint8_t*& out) {
    const v128_t zero = wasm_i8x16_splat('0');
    const v128_t nine = wasm_i8x16_splat(9);
    const v128_t lowerCase = wasm_i8x16_splat(0x20);
    const v128_t letterA = wasm_i8x16_splat('a');
    const v128_t five = wasm_i8x16_splat(5);
    const v128_t ten = wasm_i8x16_splat(10);
    const v128_t lowByte = wasm_i16x8_splat(0x00FF);
    // The values of sixteen digits, with all of them checked in `valid`; each pair becomes
    // high * 16 + low in a 16-bit lane.
    const auto pairValues = [&](const char* at, v128_t& valid) {
        const v128_t characters = wasm_v128_load(at);
        const v128_t digit = wasm_i8x16_sub(characters, zero);
        const v128_t letter = wasm_i8x16_sub(wasm_v128_or(characters, lowerCase), letterA);
        const v128_t isDigit = wasm_u8x16_le(digit, nine);
        valid = wasm_v128_and(valid, wasm_v128_or(isDigit, wasm_u8x16_le(letter, five)));
        const v128_t values = wasm_v128_bitselect(digit, wasm_i8x16_add(letter, ten), isDigit);
        return wasm_i16x8_add(wasm_i16x8_shl(wasm_v128_and(values, lowByte), 4),
                              wasm_u16x8_shr(values, 8));
    };
    while (end - text >= 32) {
        v128_t valid = wasm_i8x16_splat(-1);
        const v128_t first = pairValues(text, valid);
        const v128_t second = pairValues(text + 16, valid);
        if (!wasm_i8x16_all_true(valid)) break;
        wasm_v128_store(out, wasm_u8x16_narrow_i16x8(first, second));
        out += 16;
        text += 32;
    }
    return ReadPlainHexScalar(text, end, out);
}
#endif

// A signed byte below zero, as this program writes it ("-1") or wrote it before ("-0x01"):
// the character after it, or null where it is not such a byte. Reads five characters.
inline const char* ReadNegativeByte(const char* at, unsigned& byte) {
    if (at[0] != '-') return nullptr;
    unsigned magnitude;
    if (at[1] == '0' && (at[2] | 0x20) == 'x') {
        if (!ReadHexPair(at + 3, magnitude)) return nullptr;
        at += 5;
    } else if (!(at = ReadDecimalByte(at + 1, magnitude))) {
        return nullptr;
    }
    if (magnitude == 0 || magnitude > 128) return nullptr;
    byte = 256 - magnitude;
    return at;
}

}  // namespace

const char* ReadPlainHex(const char* text, const char* end, std::uint8_t*& out) {
#if TARNWELL_X86_KERNELS
    if (KernelVectorUnit() == VectorUnit::Avx2) return ReadPlainHexAvx2(text, end, out);
#endif
#if TARNWELL_WASM_KERNELS
    if (KernelVectorUnit() == VectorUnit::Simd128) return ReadPlainHexSimd128(text, end, out);
#endif
    return ReadPlainHexScalar(text, end, out);
}

const char* ReadPrefixedHex(std::string_view prefix, const char* text, const char* end,
                            std::uint8_t*& out) {
    assert(!prefix.empty());
    const std::size_t prefixLength = prefix.size();
    const char first = prefix[0];
    while (static_cast<std::size_t>(end - text) >= prefixLength + 2) {
        if (text[0] != first || std::memcmp(text, prefix.data(), prefixLength) != 0) break;
        unsigned byte;
        if (!ReadHexPair(text + prefixLength, byte)) break;
        *out++ = static_cast<std::uint8_t>(byte);
        text += prefixLength + 2;
    }
    return text;
}

const char* ReadDecimalItems(std::string_view prefix, const char* text, const char* end,
                             std::uint8_t*& out) {
    std::uint8_t* bytes = out;  // a local, since a store of a byte may alias `out`
    // The longest item: the prefix, three digits and ",".
    while (static_cast<std::size_t>(end - text) >= prefix.size() + 4) {
        if (!BeginsWithPrefix(text, prefix)) break;
        unsigned value;
        const char* at = ReadDecimalByte(text + prefix.size(), value);
        if (at == nullptr || *at != ',') break;
        *bytes++ = static_cast<std::uint8_t>(value);
        text = at + 1;
    }
    out = bytes;
    return text;
}

const char* ReadSourceItems(std::string_view prefix, QuickSourceItems items, const char* text,
                            const char* end, std::uint8_t*& out) {
    std::uint8_t* bytes = out;  // a local, since a store of a byte may alias `out`
    // The longest item: the prefix, "-0x41" and ", ".
    while (static_cast<std::size_t>(end - text) >= prefix.size() + 7) {
        if (!BeginsWithPrefix(text, prefix)) break;
        const char* at = text + prefix.size();
        unsigned value = static_cast<unsigned char>(at[0] - '0');
        if (value > 9) [[unlikely]] {
            if (!items.negatives || !(at = ReadNegativeByte(at, value))) break;
        } else if (value == 0 && (at[1] | 0x20) == 'x' && items.hexPrefix) {
            if (!ReadHexPair(at + 2, value)) break;
            at += 4;
        } else {
            at = ReadDecimalByte(at, value);
            if (at == nullptr) break;
        }
        if (*at != ',') break;
        ++at;
        if (*at == ' ') ++at;
        *bytes++ = static_cast<std::uint8_t>(value);
        text = at;
    }
    out = bytes;
    return text;
}

}  // namespace tarnwell
