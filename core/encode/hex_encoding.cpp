#include "core/encode/hex_encoding.h"

#include <cstring>

#include "core/text/digits.h"
#include "core/text/vector_unit.h"

#if TARNWELL_X86_KERNELS
#include <immintrin.h>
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
        __m256i high =
            _mm256_shuffle_epi8(digits, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowNibble));
        __m256i low = _mm256_shuffle_epi8(digits, _mm256_and_si256(bytes, lowNibble));
        // Interleaving works per 128-bit lane; the permutes put the lanes back in order.
        __m256i first = _mm256_unpacklo_epi8(high, low);
        __m256i second = _mm256_unpackhi_epi8(high, low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i),
                            _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 32),
                            _mm256_permute2x128_si256(first, second, 0x31));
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
    EncodeHexScalar(bytes.data(), bytes.size(), out);
}

}  // namespace tarnwell
