#pragma once

// The one choice of vector instructions for every kernel: the hex and decimal encoders and
// the hex decoder ask here, and take their scalar path unless told a vector unit. On x86 the
// choice is made once, at run time, from what the processor has. Elsewhere (a WebAssembly
// build, ARM) no vector code is compiled and the scalar paths run; a kernel file keeps its
// x86 code, <immintrin.h> included, inside `#if TARNWELL_X86_KERNELS`.

#if defined(__x86_64__) || defined(__i386__)
#define TARNWELL_X86_KERNELS 1
#else
#define TARNWELL_X86_KERNELS 0
#endif

namespace tarnwell {

enum class VectorUnit {
    None,  // the scalar paths
    Avx2,
};

// The unit the kernels use: the processor's, or None while tests ask for the scalar paths.
VectorUnit KernelVectorUnit();

// Makes every kernel take its scalar path while `scalar` is set, so that tests check both
// paths on a processor that has the vector unit.
void UseScalarKernelsForTesting(bool scalar);

}  // namespace tarnwell
