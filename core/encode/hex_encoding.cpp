/*
 * Writes each byte as two upper-case hexadecimal digits, high nibble first, with no separator and
 * no terminating zero. EncodeHex picks a kernel by the vector unit reported at run time, and the
 * scalar loop serves where none matches. The vector kernels use each nibble as an index into the
 * sixteen digits, then hand the bytes short of a whole step to the scalar loop. `out` needs room
 * for exactly twice the input, as no store goes past that.
 */
#include "core/encode/hex_encoding.h"

#include <cstring>

#include "core/text/digits.h"
#include "core/text/vector_unit.h"

#if TARNWELL_X86_KERNELS
#include <immintrin.h>
#endif
#if TARNWELL_WASM_KERNELS
#include <wasm_simd128.h>
#endif

namespace tarnwell {

namespace {

void EncodeHexScalar(const std::uint8_t* in, std::size_t count, char* out) {
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(out + 2 * i, &kUpperHexPairs[2 * std::size_t{in[i]}], 2);
}

#if TARNWELL_X86_KERNELS
__attribute__((target("avx2"))) void EncodeHexAvx2(const std::uint8_t* in, std::size_t count,
                                                   char* out) {
    // The sixteen digits in both 128-bit lanes, for a shuffle by each nibble.
    const __m256i digits = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kUpperHexDigits)));
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        // The shift works on 16-bit units, so bits of the neighbouring byte slide in; the mask
        // drops them and leaves an index of 0 to 15.
        __m256i high =
            _mm256_shuffle_epi8(digits, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowNibble));
        __m256i low = _mm256_shuffle_epi8(digits, _mm256_and_si256(bytes, lowNibble));
        // Interleaving works per 128-bit lane; the permutes put the lanes back in order.
        __m256i first = _mm256_unpacklo_epi8(high, low);
        __m256i second = _mm256_unpackhi_epi8(high, low);
        // `first` holds the digits of bytes 0-7 and 16-23, `second` those of 8-15 and 24-31; 0x20
        // joins their low lanes into bytes 0-15, and 0x31 the high lanes into 16-31.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i),
                            _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 32),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    // With 70 bytes, two steps leave i at 64, and the last 6 go to out + 128.
    EncodeHexScalar(in + i, count - i, out + 2 * i);
}
#endif

#if TARNWELL_WASM_KERNELS
void EncodeHexSimd128(const std::uint8_t* in, std::size_t count, char* out) {
    const v128_t digits = wasm_v128_load(kUpperHexDigits);
    const v128_t lowNibble = wasm_i8x16_splat(0x0F);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const v128_t bytes = wasm_v128_load(in + i);
        // This shift is per byte, so the high nibble needs no mask.
        const v128_t high = wasm_i8x16_swizzle(digits, wasm_u8x16_shr(bytes, 4));
        const v128_t low = wasm_i8x16_swizzle(digits, wasm_v128_and(bytes, lowNibble));
        wasm_v128_store(out + 2 * i, wasm_i8x16_shuffle(high, low, 0, 16, 1, 17, 2, 18, 3, 19, 4,
                                                        20, 5, 21, 6, 22, 7, 23));
        wasm_v128_store(out + 2 * i + 16, wasm_i8x16_shuffle(high, low, 8, 24, 9, 25, 10, 26, 11,
                                                             27, 12, 28, 13, 29, 14, 30, 15, 31));
    }
    EncodeHexScalar(in + i, count - i, out + 2 * i);
}
#endif

}  // namespace

void EncodeHex(std::span<const std::uint8_t> bytes, char* out) {
#if TARNWELL_X86_KERNELS
    if (KernelVectorUnit() == VectorUnit::Avx2)
        return EncodeHexAvx2(bytes.data(), bytes.size(), out);
#endif
#if TARNWELL_WASM_KERNELS
    if (KernelVectorUnit() == VectorUnit::Simd128)
        return EncodeHexSimd128(bytes.data(), bytes.size(), out);
#endif
    EncodeHexScalar(bytes.data(), bytes.size(), out);
}

}  // namespace tarnwell
