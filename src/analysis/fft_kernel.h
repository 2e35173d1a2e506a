#pragma once

// The passes of the transform, built once per kind of vector unit: each fft_build_*.cpp
// includes this with its own instruction set, so everything here has internal linkage and
// no build ever calls into another's code.
//
// The passes are out of place and keep the data in natural order, so there is no reorder
// copy: before a pass, the partial transform of group g and data number d, sofar long so
// far, sits at g + d·remain·radix; the butterfly of group g and data number d takes the
// radix groups g + b·remain and writes its outputs at g + d·remain + k·remain·sofar. Every
// butterfly gets the same values, twiddles and steps as in the in-place algorithm on
// digit-reversed data, and the result comes out in natural order.

#include <utility>

#include "analysis/fft_lanes.h"
#include "analysis/fft_passes.h"

namespace fft {
namespace {

// The butterfly j = g + d·remain reads input b from j + b·remain + d·remain·(radix - 1)
// and writes output k to j + k·butterflies. A block handles the butterflies first...first
// + count - 1, one per lane, and reads them in one of three ways.
enum class Reading {
    // All lanes have one data number, so they read consecutive values and share a twiddle.
    OneDataNumber,
    // With remain = 1 each lane has its own data number and reads `radix` consecutive
    // values: eight rows, turned into columns.
    Rows,
    // Any block: `runs` data numbers, the first in the first `firstRunLanes` lanes, each
    // further one in the next `remain` lanes; each run reads consecutive values.
    Runs,
};

template <class Isa, Reading How>
struct BlockRun {
    const PassPlan& pass;
    SplitComplex from;
    SplitComplex to;
    int first;
    int count;
    int data; // data number of lane 0
    int runs;
    int firstRunLanes;

    int runStep(int radix) const { return pass.remain * (radix - 1); }
    LaneInts runMask(int run) const { return LaneIndex >= firstRunLanes + (run - 1) * pass.remain; }

    LaneFloats loadRuns(const float* values, int b, int radix) const {
        const float* at = values + first + b * pass.remain + data * runStep(radix);
        LaneFloats lanes = loadVector(at);
        if constexpr (How == Reading::Runs)
            for (int run = 1; run < runs; ++run)
                lanes = runMask(run) ? loadVector(at + run * runStep(radix)) : lanes;
        return lanes;
    }

    void loadRows(Lane* z, int radix) const {
        const int rowStart = first * radix;
        LaneFloats re[Lanes];
        LaneFloats im[Lanes];
        for (int column = 0; column < radix; column += Lanes) {
            transposeLoad(from.re + rowStart + column, radix, re);
            transposeLoad(from.im + rowStart + column, radix, im);
            for (int c = 0; c < Lanes && column + c < radix; ++c)
                z[column + c] = {re[c], im[c]};
        }
    }

    void load(Lane* z, int radix) const {
        if constexpr (How == Reading::Rows) {
            loadRows(z, radix);
        } else {
#pragma GCC unroll 10
            for (int b = 0; b < radix; ++b)
                z[b] = {loadRuns(from.re, b, radix), loadRuns(from.im, b, radix)};
        }
    }

    // Data number 0 is not twiddled; its lanes are the first run of a block at data number 0.
    void twiddle(Lane* z, int radix) const {
        const int untwiddledLanes = data == 0 ? firstRunLanes : 0;
        if (untwiddledLanes >= count)
            return;
        const LaneInts keep = LaneIndex < untwiddledLanes;
#pragma GCC unroll 10
        for (int b = 1; b < radix; ++b) {
            LaneDoubles rootRe;
            LaneDoubles rootIm;
            if constexpr (How == Reading::OneDataNumber) {
                const int row = (b - 1) * pass.sofar + data;
                rootRe = Isa::broadcast(pass.twiddleRe[static_cast<std::size_t>(row)]);
                rootIm = Isa::broadcast(pass.twiddleIm[static_cast<std::size_t>(row)]);
            } else {
                const int row = (b - 1) * pass.butterflies + first;
                rootRe = loadVector(pass.butterflyTwiddleRe.data() + row);
                rootIm = loadVector(pass.butterflyTwiddleIm.data() + row);
            }
            const LaneDoubles re = Isa::wide(z[b].re);
            const LaneDoubles im = Isa::wide(z[b].im);
            Lane twiddled = {Isa::single(rootRe * re - rootIm * im),
                             Isa::single(rootIm * re + rootRe * im)};
            if (How != Reading::OneDataNumber && untwiddledLanes > 0)
                twiddled = {keep ? z[b].re : twiddled.re, keep ? z[b].im : twiddled.im};
            z[b] = twiddled;
        }
    }

    void store(const Lane* z, int radix) const {
#pragma GCC unroll 10
        for (int k = 0; k < radix; ++k) {
            const int at = first + k * pass.butterflies;
            storeLanes(z[k].re, to.re + at, count);
            storeLanes(z[k].im, to.im + at, count);
        }
    }

    template <int R, void (*Butterfly)(Lane*)>
    void fixedRadix() const {
        Lane z[R];
        load(z, R);
        twiddle(z, R);
        Butterfly(z);
        store(z, R);
    }

    void anyRadix() const {
        static thread_local Lane z[cMaxPrimeFactor + Lanes];
        load(z, pass.radix);
        twiddle(z, pass.radix);
        fftPrime<Isa>(z, pass.radix, pass.trig.data());
        store(z, pass.radix);
    }

    void run() const {
        switch (pass.radix) {
        case 2:
            fixedRadix<2, fft2>();
            break;
        case 3:
            fixedRadix<3, fft3<Isa>>();
            break;
        case 4:
            fixedRadix<4, fft4>();
            break;
        case 5:
            fixedRadix<5, fft5<Isa>>();
            break;
        case 8:
            fixedRadix<8, fft8<Isa>>();
            break;
        case 10:
            fixedRadix<10, fft10<Isa>>();
            break;
        default:
            anyRadix();
            break;
        }
    }
};

template <class Isa>
void synthesizePass(const PassPlan& pass, SplitComplex from, SplitComplex to) {
    int data = 0;  // of the block's first butterfly
    int group = 0; // of the block's first butterfly
    for (int first = 0; first < pass.butterflies; first += Lanes) {
        const int count = pass.butterflies - first < Lanes ? pass.butterflies - first : Lanes;
        const int firstRunLanes = pass.remain - group;
        if (firstRunLanes >= count) {
            BlockRun<Isa, Reading::OneDataNumber>{pass,  from, to, first,
                                                  count, data, 1,  firstRunLanes}
                .run();
        } else if (pass.remain == 1 && count == Lanes) {
            BlockRun<Isa, Reading::Rows>{pass, from, to, first, count, data, Lanes, 1}.run();
        } else {
            const int runs = 1 + (count - firstRunLanes + pass.remain - 1) / pass.remain;
            BlockRun<Isa, Reading::Runs>{pass, from, to, first, count, data, runs, firstRunLanes}
                .run();
        }
        for (group += Lanes; group >= pass.remain; group -= pass.remain)
            ++data;
    }
}

template <class Isa>
void transformWith(const FftPlan& plan, const TComplex* Source, TComplex* Dest, SplitComplex work,
                   SplitComplex spare) {
    const auto count = static_cast<std::size_t>(plan.count);
    for (std::size_t i = 0; i < count; ++i) {
        work.re[i] = Source[i].Re;
        work.im[i] = Source[i].Im;
    }
    for (const PassPlan& pass : plan.passes) {
        synthesizePass<Isa>(pass, work, spare);
        std::swap(work, spare);
    }
    for (std::size_t i = 0; i < count; ++i)
        Dest[i] = {work.re[i], work.im[i]};
}

} // namespace
} // namespace fft
