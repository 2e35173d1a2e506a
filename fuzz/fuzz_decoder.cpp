// The answer decoder on any frame, and each answer applied where the console applies it.
#include <variant>

#include "base/sampling_data.h"
#include "fuzz_input.h"
#include "link/answer_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Answer answer = decodeAnswer(std::span(data, size));
    if (const auto* measurement = std::get_if<MeasurementAnswer>(&answer)) {
        SamplingDataType shown{};
        measurement->applyTo(shown);
        FUZZ_CHECK(shown.TestTime == 0); // only the payload is taken from the line
    }
    if (const auto* acknowledgement = std::get_if<Acknowledgement>(&answer))
        FUZZ_CHECK(!acknowledgement->writtenRegister || size >= 5);
    return 0;
}
