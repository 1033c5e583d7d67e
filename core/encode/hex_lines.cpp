/*
 * Formats runs of bytes as lines of equal length that differ in their hexadecimal digits alone.
 * The constructor turns one sample line into a frame of fixed characters and a map from places to
 * digits; Put then stamps that frame once a line. With a vector unit, Put picks the kernel made
 * for the line's number of stretches, which encodes a batch of bytes to digits and shuffles them
 * into place. Each line's stores may run past its end, so lines have to be written front to back.
 */
#include "core/encode/hex_lines.h"

#include <algorithm>
#include <cstring>

#include "core/encode/hex_encoding.h"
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

// The bytes whose digits are written at once before their lines are put together: small
// enough that the digits are still in the nearest cache when they are read back.
constexpr std::size_t kBatchBytes = 2048;

// The line digits' buffer, with room for the last stretch's sixteen-character read.
using DigitBuffer = std::array<char, 2 * kBatchBytes + 16>;

// The bytes of a batch of lines for `perLine` bytes a line, and the batch's digits written at
// `digits`, with the sixteen characters past them that the last stretch reads set too.
std::size_t EncodeBatch(const std::uint8_t* bytes, std::size_t lines, std::size_t perLine,
                        DigitBuffer& digits) {
    // A batch holds whole lines, so no line's digits are split between two batches. With 12 bytes
    // a line, 2048 / 12 gives 170 lines, 2040 bytes and 4080 digits. A line has at most 64 bytes,
    // as two digits for each must fit in kRoom, so the quotient is at least 32 and the kernels'
    // loops always advance.
    const std::size_t batchBytes = std::min(lines, kBatchBytes / perLine) * perLine;
    EncodeHex({bytes, batchBytes}, digits.data());
    // A window can start at the last digit of the last line, and its load then reads fifteen
    // characters past the digits. They are set so that the load sees initialized memory; their
    // value is irrelevant, since no pick selects them.
    std::memset(digits.data() + 2 * batchBytes, '0', 16);
    return batchBytes;
}

// The vector kernels take the line's layout as these arrays (see HexLines' members).
using PutLines = char* (*)(const std::uint8_t* bytes, std::size_t lines, std::size_t perLine,
                           std::size_t length, const char* frame, const std::uint8_t* picks,
                           const std::uint8_t* windows, char* out);

#if TARNWELL_X86_KERNELS
template <std::size_t Stretches>
__attribute__((target("avx2"))) char* PutLinesAvx2(const std::uint8_t* bytes, std::size_t lines,
                                                   std::size_t perLine, std::size_t length,
                                                   const char* frame, const std::uint8_t* picks,
                                                   const std::uint8_t* windows, char* out) {
    // The layout is copied to locals because stores through `out` may alias it and would force it
    // to be read again. These loads need 16-byte alignment, which alignas(16) on `frame_` and
    // `picks_` provides.
    __m128i frames[Stretches];
    __m128i shuffles[Stretches];
    std::size_t starts[Stretches];
    for (std::size_t s = 0; s < Stretches; ++s) {
        frames[s] = _mm_load_si128(reinterpret_cast<const __m128i*>(frame + 16 * s));
        shuffles[s] = _mm_load_si128(reinterpret_cast<const __m128i*>(picks + 16 * s));
        starts[s] = windows[s];
    }
    alignas(32) DigitBuffer digits;
    while (lines != 0) {
        const std::size_t batchBytes = EncodeBatch(bytes, lines, perLine, digits);
        for (const char* line = digits.data(); line != digits.data() + 2 * batchBytes;
             line += 2 * perLine) {
            for (std::size_t s = 0; s < Stretches; ++s) {
                const __m128i window =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + starts[s]));
                // At each place one side of the OR is neutral: the shuffle gives 0 under a fixed
                // character, and the frame holds 0 or the case bit under a digit. For lower case,
                // 'A' (0x41) becomes 0x61 and '7' (0x37) stays as it is.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * s),
                                 _mm_or_si128(_mm_shuffle_epi8(window, shuffles[s]), frames[s]));
            }
            // Advances by the text's length, not by the width stored: a line of 74 characters
            // takes five stretches, or 80 characters, and the next line overwrites the last six.
            out += length;
        }
        bytes += batchBytes;
        lines -= batchBytes / perLine;
    }
    return out;
}

// Indexed by stretches - 1, so a line must have from 1 to 128 characters.
constexpr PutLines kAvx2Kernels[] = {PutLinesAvx2<1>, PutLinesAvx2<2>, PutLinesAvx2<3>,
                                     PutLinesAvx2<4>, PutLinesAvx2<5>, PutLinesAvx2<6>,
                                     PutLinesAvx2<7>, PutLinesAvx2<8>};
#endif

#if TARNWELL_WASM_KERNELS
// The same steps as the AVX2 kernel; both must read `frame`, `picks` and `windows` alike, since
// one constructor fills them for either.
template <std::size_t Stretches>
char* PutLinesSimd128(const std::uint8_t* bytes, std::size_t lines, std::size_t perLine,
                      std::size_t length, const char* frame, const std::uint8_t* picks,
                      const std::uint8_t* windows, char* out) {
    v128_t frames[Stretches];
    v128_t shuffles[Stretches];
    std::size_t starts[Stretches];
    for (std::size_t s = 0; s < Stretches; ++s) {
        frames[s] = wasm_v128_load(frame + 16 * s);
        shuffles[s] = wasm_v128_load(picks + 16 * s);
        starts[s] = windows[s];
    }
    alignas(16) DigitBuffer digits;
    while (lines != 0) {
        const std::size_t batchBytes = EncodeBatch(bytes, lines, perLine, digits);
        for (const char* line = digits.data(); line != digits.data() + 2 * batchBytes;
             line += 2 * perLine) {
            // A swizzle gives 0 for a pick of 16 or more, as the x86 shuffle does for 0x80.
            for (std::size_t s = 0; s < Stretches; ++s)
                wasm_v128_store(
                    out + 16 * s,
                    wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(line + starts[s]), shuffles[s]),
                                 frames[s]));
            out += length;
        }
        bytes += batchBytes;
        lines -= batchBytes / perLine;
    }
    return out;
}

constexpr PutLines kSimd128Kernels[] = {PutLinesSimd128<1>, PutLinesSimd128<2>, PutLinesSimd128<3>,
                                        PutLinesSimd128<4>, PutLinesSimd128<5>, PutLinesSimd128<6>,
                                        PutLinesSimd128<7>, PutLinesSimd128<8>};
#endif

}  // namespace

// The digits' places must not overlap and must lie within kRoom, so `stride` is at least 2. For
// ",\n  0x41, 0x42, ..." with 12 bytes a line, `firstDigits` is 6, `stride` is 6 and the length is
// 74.
HexLines::HexLines(std::string_view line, std::size_t firstDigits, std::size_t stride,
                   std::size_t perLine, bool lowerCase)
    : length_(line.size()),
      firstDigits_(firstDigits),
      stride_(stride),
      perLine_(perLine),
      stretches_((line.size() + 15) / 16),
      digitPairs_(lowerCase ? kLowerHexPairs.data() : kUpperHexPairs.data()) {
    std::fill(frame_.begin(), frame_.end(), ' ');
    std::copy(line.begin(), line.end(), frame_.begin());
    std::fill(picks_.begin(), picks_.end(), std::uint8_t{0x80});
    std::fill(windows_.begin(), windows_.end(), std::uint8_t{0});
    std::array<bool, kStretches> started{};
    for (std::size_t digit = 0; digit < 2 * perLine; ++digit) {
        // Works digit by digit, as a byte's two digits may fall in different stretches. In the
        // example above, digit 4 (the third byte's first) goes to 6 + 2 * 6 + 0 = 18, in stretch
        // 1.
        const std::size_t place = firstDigits + digit / 2 * stride + digit % 2;
        const std::size_t stretch = place / 16;
        // Places rise with the digit, so the first digit seen in a stretch is its lowest. A
        // stretch has sixteen places, which keeps every pick relative to it below 16.
        if (!started[stretch]) {
            windows_[stretch] = static_cast<std::uint8_t>(digit);
            started[stretch] = true;
        }
        picks_[place] = static_cast<std::uint8_t>(digit - windows_[stretch]);
        frame_[place] = lowerCase ? 0x20 : 0;
    }
}

char* HexLines::Put(const std::uint8_t* bytes, std::size_t lines, char* out) const {
#if TARNWELL_X86_KERNELS
    // The check must come before the call: AVX2 instructions fault on a processor without them.
    if (KernelVectorUnit() == VectorUnit::Avx2)
        return kAvx2Kernels[stretches_ - 1](bytes, lines, perLine_, length_, frame_.data(),
                                            picks_.data(), windows_.data(), out);
#endif
#if TARNWELL_WASM_KERNELS
    if (KernelVectorUnit() == VectorUnit::Simd128)
        return kSimd128Kernels[stretches_ - 1](bytes, lines, perLine_, length_, frame_.data(),
                                               picks_.data(), windows_.data(), out);
#endif
    const char* const frame = frame_.data();
    const char* const pairs = digitPairs_;
    const std::size_t first = firstDigits_;
    const std::size_t stride = stride_;
    const std::size_t perLine = perLine_;
    for (std::size_t line = 0; line < lines; ++line) {
        // Copying all of kRoom gives memcpy a constant size; what lies past `length_` is
        // overwritten by the next line, or left beyond the returned end.
        std::memcpy(out, frame, kRoom);
        // Both characters of a pair replace the frame's 0 or 0x20, so the case comes from the
        // table here. Byte 0x41 takes the pair at offset 130.
        for (std::size_t i = 0; i < perLine; ++i)
            std::memcpy(out + first + i * stride, pairs + 2 * std::size_t{bytes[i]}, 2);
        out += length_;
        bytes += perLine;
    }
    return out;
}

}  // namespace tarnwell
