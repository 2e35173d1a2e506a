// The transform for processors with AVX2, built with it.
#include "analysis/fft_builds.h"
#include "analysis/fft_kernel.h"

namespace fft {

// Everything it calls is compiled into it.
__attribute__((flatten)) void transformAvx2(const FftPlan& plan, const TComplex* Source,
                                            TComplex* Dest, SplitComplex work, SplitComplex spare) {
    transformWith<PortableConversions>(plan, Source, Dest, work, spare);
}

} // namespace fft
