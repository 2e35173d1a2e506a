#pragma once

#include "analysis/fft_passes.h"

namespace fft {

// The transform compiled for each vector unit, each in a file of its own built for that unit
// alone (fft_build_*.cpp). Only a processor that has the unit may call its build.
void transformAvx512(const FftPlan& plan, const TComplex* Source, TComplex* Dest, SplitComplex work,
                     SplitComplex spare);
void transformAvx2(const FftPlan& plan, const TComplex* Source, TComplex* Dest, SplitComplex work,
                   SplitComplex spare);
void transformAvx(const FftPlan& plan, const TComplex* Source, TComplex* Dest, SplitComplex work,
                  SplitComplex spare);
void transformPortable(const FftPlan& plan, const TComplex* Source, TComplex* Dest,
                       SplitComplex work, SplitComplex spare);

} // namespace fft
