/*
 * Gives the transform passes their scratch memory and sends each transform to the fastest build
 * the processor can run, chosen once per process. WorkArrays keeps one zero-filled vector of four
 * blocks, each holding the count plus WorkPadding singles, and hands out pairs of pointers into
 * it. transform looks up the build list on its first call and reuses that choice for every later
 * call.
 */
#include "analysis/fft_passes.h"

#include "analysis/fft_builds.h"

namespace fft {

void WorkArrays::fit(int count) {
    padded_ = static_cast<std::size_t>(count + WorkPadding);
    // The vector only grows; a smaller count reuses the larger allocation and keeps whatever
    // values it held.
    if (values_.size() < 4 * padded_)
        values_.assign(4 * padded_, 0.0f);
}

SplitComplex WorkArrays::part(std::size_t index) {
    float* values = values_.data();
    // The two pointers are one padded block apart: part i covers block i and block i + 1.
    return {values + index * padded_, values + (index + 1) * padded_};
}

std::vector<TransformBuild> supportedTransforms() {
    __builtin_cpu_init();
    std::vector<TransformBuild> builds;
    // Builds are pushed widest first, so front() is the fastest one supported; the portable build
    // is always pushed last, so the list is never empty.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
        builds.push_back({"AVX-512", transformAvx512});
    if (__builtin_cpu_supports("avx2"))
        builds.push_back({"AVX2", transformAvx2});
    if (__builtin_cpu_supports("avx"))
        builds.push_back({"AVX", transformAvx});
    builds.push_back({"portable", transformPortable});
    return builds;
}

void transform(const FftPlan& plan, const TComplex* Source, TComplex* Dest, SplitComplex work,
               SplitComplex spare) {
    // A static local is initialised once, on the first call, and later calls skip detection.
    static const TransformFunction fastest = supportedTransforms().front().run;
    fastest(plan, Source, Dest, work, spare);
}

} // namespace fft
