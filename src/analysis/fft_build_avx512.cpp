// The transform for processors with AVX-512 (F, VL, DQ, BW), built with those units.
#include <immintrin.h>

#include "analysis/fft_builds.h"
#include "analysis/fft_kernel.h"

namespace fft {
namespace {

// Widening and broadcasting with single instructions of the widest vectors: the portable
// forms are split into halves or built element by element there. The all-lanes masks spare
// the unmasked intrinsics' undefined pass-through operand.
struct Avx512Conversions {
    static LaneDoubles wide(LaneFloats value) {
        return reinterpret_cast<LaneDoubles>(
            _mm512_maskz_cvtps_pd(0xFF, reinterpret_cast<__m256>(value)));
    }
    static LaneFloats single(LaneDoubles value) {
        return __builtin_convertvector(value, LaneFloats);
    }
    static LaneDoubles broadcast(double value) {
        return reinterpret_cast<LaneDoubles>(_mm512_maskz_broadcastsd_pd(0xFF, _mm_set_sd(value)));
    }
};

} // namespace

// Everything it calls is compiled into it.
__attribute__((flatten)) void transformAvx512(const FftPlan& plan, const TComplex* Source,
                                              TComplex* Dest, SplitComplex work,
                                              SplitComplex spare) {
    transformWith<Avx512Conversions>(plan, Source, Dest, work, spare);
}

} // namespace fft
