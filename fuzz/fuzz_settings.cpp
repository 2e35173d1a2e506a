// The settings table's typed reads of any SysSet.ini: every number read is one its key can
// hold, or its fallback.
#include <string>

#include "base/settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const IniDocument document(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const IntegerSetting* setting : Setting::AllIntegers) {
        const std::int32_t value = readSetting(document, *setting);
        FUZZ_CHECK(value == setting->fallback || setting->holds(value));
    }
    return 0;
}
