// The language-file loader on any file: it never fails, and its tables keep their sizes.
#include "base/language.h"
#include "fuzz_files.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fileHolding(data, size, "Language_EN.ini");
    const LanguageTexts texts = loadLanguageTexts(fuzzFolder().string(), Language::English);
    FUZZ_CHECK(texts.captions.size() == captionKeys().size());
    for (std::size_t entry = DialogTextCount; entry < LanguageTableSize; ++entry)
        FUZZ_CHECK(texts.dString[entry].empty());
    for (std::size_t entry = HintTextCount; entry < LanguageTableSize; ++entry)
        FUZZ_CHECK(texts.hString[entry].empty());
    return 0;
}
