#pragma once

// The one choice of vector instructions for every kernel: the hex and decimal encoders, the
// source forms' lines of hex items and the hex decoder ask here, and take their scalar path unless
// told a vector unit. On x86 the choice is made once, at run time, from what the processor has. A
// WebAssembly build made with -msimd128 has its 128-bit vectors by construction: the choice is made
// when it is compiled (a browser without them refuses the whole module). Elsewhere (ARM,
// WebAssembly without SIMD) no vector code is compiled and the scalar paths run. A kernel file
// keeps its x86 code, <immintrin.h> included, inside `#if TARNWELL_X86_KERNELS`, and its
// WebAssembly code, with <wasm_simd128.h>, inside `#if TARNWELL_WASM_KERNELS`.

#if defined(__x86_64__) || defined(__i386__)
#define TARNWELL_X86_KERNELS 1
#else
#define TARNWELL_X86_KERNELS 0
#endif

#if defined(__wasm_simd128__)
#define TARNWELL_WASM_KERNELS 1
#else
#define TARNWELL_WASM_KERNELS 0
#endif

namespace tarnwell {

enum class VectorUnit {
    None,  // the scalar paths
    Avx2,
    Simd128,  // WebAssembly's 128-bit vectors
};

// The unit the kernels use: the processor's, or None while tests ask for the scalar paths.
VectorUnit KernelVectorUnit();

// Makes every kernel take its scalar path while `scalar` is set, so that tests check both
// paths on a processor that has the vector unit.
void UseScalarKernelsForTesting(bool scalar);

}  // namespace tarnwell
