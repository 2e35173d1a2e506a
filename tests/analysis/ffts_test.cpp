/*
 * Checks ForwardFFT in two ways for every length up to 1024. It is compared with a direct
 * double-precision DFT within a tolerance that grows with the length, and bit for bit with the
 * step-by-step reference transform, including each build of the passes this processor can run.
 * Further cases check the factor order Factorize gives and that lengths with too large a prime
 * factor are refused before any output is written. Others cover lengths zero and one, in-place
 * use, no allocations on repeated calls, a source left unchanged, and the spectra of a constant
 * and of a cosine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/fft_passes.h"
#include "analysis/fft_plan.h"
#include "analysis/ffts.h"
#include "counted_allocations.h"
#include "reference_fft.h"

namespace {

using Signal = std::vector<TComplex>;

// The seed makes each signal the same from run to run; both parts are uniform in [-1, 1).
Signal randomSignal(int count, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Signal signal(static_cast<std::size_t>(count));
    for (TComplex& c : signal)
        c = Complex(value(generator), value(generator));
    return signal;
}

struct Bin {
    double re;
    double im;
};

// The definition, in double precision with an exact table of the roots of unity.
std::vector<Bin> directDft(const Signal& x) {
    const std::size_t n = x.size();
    // The roots are computed once, in long double, and picked by index j·k mod n. Every term
    // therefore uses a root rounded from one angle instead of the cosine of a growing j·k angle.
    std::vector<Bin> roots(n);
    for (std::size_t m = 0; m < n; ++m) {
        long double angle = -2 * std::numbers::pi_v<long double> * static_cast<long double>(m) /
                            static_cast<long double>(n);
        roots[m] = {static_cast<double>(std::cos(angle)), static_cast<double>(std::sin(angle))};
    }
    std::vector<Bin> result(n);
    for (std::size_t k = 0; k < n; ++k) {
        Bin sum{0, 0};
        std::size_t m = 0; // j·k mod n
        // m steps by k and wraps at n, so it never overflows; for example, n = 6 and k = 4 give m
        // = 0, 4, 2, 0, 4, 2.
        for (std::size_t j = 0; j < n; ++j, m = (m + k) % n) {
            const double re = double(x[j].Re);
            const double im = double(x[j].Im);
            sum.re += re * roots[m].re - im * roots[m].im;
            sum.im += re * roots[m].im + im * roots[m].re;
        }
        result[k] = sum;
    }
    return result;
}

// Largest bin error relative to the root-mean-square size of the bins.
double relativeError(const Signal& fft, const std::vector<Bin>& dft) {
    double worst = 0;
    double energy = 0;
    for (std::size_t k = 0; k < dft.size(); ++k) {
        // The worst distance of any bin from the direct result is divided by the RMS bin size,
        // sqrt(energy / n), so the bound does not depend on the signal's scale.
        worst = std::max(worst, std::hypot(static_cast<double>(fft[k].Re) - dft[k].re,
                                           static_cast<double>(fft[k].Im) - dft[k].im));
        energy += dft[k].re * dft[k].re + dft[k].im * dft[k].im;
    }
    return worst / std::sqrt(energy / static_cast<double>(dft.size()));
}

Signal transform(const Signal& x) {
    Signal y(x.size());
    ForwardFFT(x.data(), y.data(), static_cast<int>(x.size()));
    return y;
}

std::vector<int> factorsOf(int count) {
    FftFactors factors = Factorize(count);
    // Only the first `count` entries of radix hold factors.
    return {factors.radix.begin(), factors.radix.begin() + factors.count};
}

// The expected lists show that lengths are split into 4s and 8s with the 4s first, and that other
// factors such as 7 come in front. A prime is kept whole, even 1031, which ForwardFFT refuses
// later, and length 1 gives the single factor 1.
TEST(Factorize, OrderAndTheEightTwoRule) {
    EXPECT_EQ(factorsOf(1), (std::vector<int>{1}));
    EXPECT_EQ(factorsOf(1024), (std::vector<int>{4, 4, 8, 8}));
    EXPECT_EQ(factorsOf(512), (std::vector<int>{8, 8, 8}));
    EXPECT_EQ(factorsOf(256), (std::vector<int>{4, 8, 8}));
    EXPECT_EQ(factorsOf(128), (std::vector<int>{4, 4, 8}));
    EXPECT_EQ(factorsOf(1000), (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(factorsOf(896), (std::vector<int>{7, 4, 4, 8}));
    EXPECT_EQ(factorsOf(16), (std::vector<int>{4, 4}));
    EXPECT_EQ(factorsOf(32), (std::vector<int>{4, 8}));
    EXPECT_EQ(factorsOf(6), (std::vector<int>{2, 3}));
    EXPECT_EQ(factorsOf(2 * 7 * 7 * 11), (std::vector<int>{11, 7, 7, 2}));
    EXPECT_EQ(factorsOf(1031), (std::vector<int>{1031}));
}

// Twiddles come from complex-multiplication recurrences whose rounding grows with the
// length, so the bound is single-precision epsilon times the length.
double toleranceFor(int count) {
    // For example, length 1024 gives about 1.19e-7 × 1024 ≈ 1.22e-4.
    return static_cast<double>(std::numeric_limits<float>::epsilon()) * count;
}

TEST(ForwardFFT, AgreesWithADirectTransformForEveryLengthUpTo1024) {
    for (int count = 1; count <= 1024; ++count) {
        Signal x = randomSignal(count, static_cast<unsigned>(count));
        ASSERT_LT(relativeError(transform(x), directDft(x)), toleranceFor(count))
            << "length " << count;
    }
}

using Transform = std::function<void(const TComplex* Source, TComplex* Dest, int Count)>;

void expectStepByStepBitsForEveryLength(const Transform& transform, const std::string& name) {
    for (int count = 1; count <= 1024; ++count) {
        // The seed offset of 1000 keeps these signals different from those of the direct-DFT test
        // at the same length.
        Signal x = randomSignal(count, static_cast<unsigned>(count) + 1000);
        Signal expected(x.size());
        reference::ForwardFFT(x.data(), expected.data(), count);
        Signal y(x.size());
        transform(x.data(), y.data(), count);
        // memcmp compares bits, so +0 against -0 counts as a difference here, though == would pass
        // it.
        for (std::size_t k = 0; k < y.size(); ++k)
            ASSERT_TRUE(std::memcmp(&y[k], &expected[k], sizeof(TComplex)) == 0)
                << name << ", length " << count << " bin " << k << ": " << y[k].Re << ", "
                << y[k].Im << " instead of " << expected[k].Re << ", " << expected[k].Im;
    }
}

TEST(ForwardFFT, GivesTheBitsOfTheStepByStepAlgorithmForEveryLength) {
    expectStepByStepBitsForEveryLength(ForwardFFT, "ForwardFFT");
}

// Other processors run other builds of the passes; each one this processor can run is
// checked here.
TEST(ForwardFFT, EveryBuildOfThePassesGivesTheSameBits) {
    for (const fft::TransformBuild& build : fft::supportedTransforms()) {
        SCOPED_TRACE(build.name);
        expectStepByStepBitsForEveryLength(
            [&build](const TComplex* Source, TComplex* Dest, int Count) {
                // Each call builds a plan and work arrays fitted to Count and hands them straight
                // to the build, without going through ForwardFFT.
                const fft::FftPlan plan = fft::makePlan(Count);
                fft::WorkArrays arrays;
                arrays.fit(Count);
                build.run(plan, Source, Dest, arrays.work(), arrays.spare());
            },
            build.name);
    }
}

TEST(ForwardFFT, LargestAllowedPrimeLength) {
    // 1021 is prime, so it is factored as itself and the whole transform is one prime butterfly of
    // that size.
    Signal x = randomSignal(1021, 7);
    EXPECT_LT(relativeError(transform(x), directDft(x)), toleranceFor(1021));
}

TEST(ForwardFFT, PrimeFactorAboveTheLimitIsRefusedBeforeWriting) {
    // 1031 and 1033 are prime; the two products test the same refusal when smaller factors come
    // along with the large one. Dest is filled beforehand with 42 - 42i so that any write shows up
    // afterwards.
    for (int count : {1031, 2 * 1031, 3 * 1033}) {
        Signal x = randomSignal(count, 3);
        Signal y(x.size(), Complex(42.0f, -42.0f));
        try {
            ForwardFFT(x.data(), y.data(), count);
            ADD_FAILURE() << "length " << count << " was accepted";
        } catch (const FftLengthError& error) {
            EXPECT_STREQ(error.what(), "Prime factor for FFT length too large. Change value for "
                                       "cMaxPrimeFactor in FFTs unit");
        }
        for (const TComplex& c : y)
            ASSERT_TRUE(c.Re == 42.0f && c.Im == -42.0f) << "length " << count;
    }
}

TEST(ForwardFFT, CountZeroTouchesNothing) {
    Signal x = {Complex(1, 2)};
    Signal y = {Complex(5, 6)};
    // Count 0 returns before reading Source or writing Dest.
    ForwardFFT(x.data(), y.data(), 0);
    EXPECT_EQ(y[0].Re, 5.0f);
    EXPECT_EQ(y[0].Im, 6.0f);
}

TEST(ForwardFFT, LengthOneCopiesTheSample) {
    Signal y = transform({Complex(-3.5f, 0.25f)});
    EXPECT_EQ(y[0].Re, -3.5f);
    EXPECT_EQ(y[0].Im, 0.25f);
}

TEST(ForwardFFT, InPlaceGivesTheSameBitsAsSeparateArrays) {
    for (int count : {128, 512, 896, 1000, 1021}) {
        Signal x = randomSignal(count, 11);
        Signal expected = transform(x);
        // The same array is both source and destination; the result must match the separate-array
        // result bit for bit.
        ForwardFFT(x.data(), x.data(), count);
        for (std::size_t k = 0; k < x.size(); ++k)
            ASSERT_TRUE(x[k].Re == expected[k].Re && x[k].Im == expected[k].Im)
                << "length " << count << " bin " << k;
    }
}

TEST(ForwardFFT, RepeatedCallsAllocateNothing) {
    for (int count : {128, 512, 896, 1000, 1021}) {
        Signal x = randomSignal(count, 13);
        Signal y(x.size());
        // This first call is left out of the count, so that any setup done once for a length may
        // allocate. The two calls that are counted, one out of place and one in place, must
        // allocate nothing.
        ForwardFFT(x.data(), y.data(), count);
        const long before = allocationsOnThisThread();
        ForwardFFT(x.data(), y.data(), count);
        ForwardFFT(x.data(), x.data(), count);
        EXPECT_EQ(allocationsOnThisThread(), before) << "length " << count;
    }
}

TEST(ForwardFFT, SourceIsLeftUnchanged) {
    Signal x = randomSignal(1000, 5);
    Signal copy = x;
    transform(x);
    for (std::size_t k = 0; k < x.size(); ++k)
        ASSERT_TRUE(x[k].Re == copy[k].Re && x[k].Im == copy[k].Im);
}

TEST(ForwardFFT, ConstantInputFillsOnlyBinZero) {
    // Bin 0 is the sum of the samples, 128 × 0.75 = 96.
    Signal y = transform(Signal(128, Complex(0.75f, 0)));
    EXPECT_FLOAT_EQ(y[0].Re, 96.0f);
    for (std::size_t k = 1; k < y.size(); ++k)
        ASSERT_LT(ComplexMag(y[k]), 1e-4f) << "bin " << k;
}

TEST(ForwardFFT, RealCosineLandsInItsTwoBinsWithHalfTheSum) {
    const int count = 512;
    const int frequency = 3;
    const float amplitude = 2.0f;
    Signal x(count);
    for (int n = 0; n < count; ++n)
        x[static_cast<std::size_t>(n)] = Complex(
            amplitude * static_cast<float>(std::cos(2 * std::numbers::pi * frequency * n / count)),
            0);
    Signal y = transform(x);
    // A real cosine of amplitude A at frequency f gives A·N/2 in bins f and N − f, here 2 × 512 /
    // 2 = 512; bin f + 1 is checked as a neighbour that must stay near zero.
    EXPECT_NEAR(ComplexMag(y[frequency]), amplitude * count / 2, 5e-3);
    EXPECT_NEAR(ComplexMag(y[count - frequency]), amplitude * count / 2, 5e-3);
    EXPECT_LT(ComplexMag(y[frequency + 1]), 1e-3f);
}

} // namespace
