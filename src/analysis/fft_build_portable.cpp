// The transform for any x86-64 processor (SSE2): the build every processor runs.
#include "analysis/fft_builds.h"
#include "analysis/fft_kernel.h"

namespace fft {

// Everything it calls is compiled into it.
__attribute__((flatten)) void transformPortable(const FftPlan& plan, const TComplex* Source,
                                                TComplex* Dest, SplitComplex work,
                                                SplitComplex spare) {
    transformWith<PortableConversions>(plan, Source, Dest, work, spare);
}

} // namespace fft
