/*
 * Chooses the kernels' vector unit from the build and, on x86, from the processor, unless tests
 * ask for scalar code.
 */
#include "core/text/vector_unit.h"

#include <atomic>

namespace tarnwell {

namespace {

VectorUnit ProcessorVectorUnit() {
#if TARNWELL_X86_KERNELS
    if (__builtin_cpu_supports("avx2")) return VectorUnit::Avx2;
#endif
#if TARNWELL_WASM_KERNELS
    return VectorUnit::Simd128;
#else
    return VectorUnit::None;
#endif
}

std::atomic<bool> scalarForTesting = false;

}  // namespace

VectorUnit KernelVectorUnit() {
    // Detected at the first call and kept; the tests' switch is read afresh each time.
    static const VectorUnit processors = ProcessorVectorUnit();
    return scalarForTesting.load(std::memory_order_relaxed) ? VectorUnit::None : processors;
}

void UseScalarKernelsForTesting(bool scalar) {
    scalarForTesting.store(scalar, std::memory_order_relaxed);
}

}  // namespace tarnwell
