/*
 * Decides whether the system is 64-bit by asking a PlatformQuery one step at a time, and provides
 * SystemQuery, whose answers all come from the kernel's machine name reported by uname and from
 * the pointer size of this build. hasEntryPoint says yes to exactly the two names the test asks
 * for, so on this system the outcome depends on the machine name and the build.
 */
#include "setup/platform_query.h"

#include <sys/utsname.h>

#include <array>
#include <string>

bool is64BitSystem(PlatformQuery& platform) {
    if (!platform.systemLibrary())
        return false;
    const bool emulationQuery = platform.hasEntryPoint("IsWow64Process");
    const bool nativeQuery = platform.hasEntryPoint("GetNativeSystemInfo");
    // A missing emulation entry point answers no before any other answer is looked at; the native
    // query is only checked afterwards.
    if (!emulationQuery)
        return false;
    if (!(platform.runsUnderEmulation() || platform.processIs64Bit()) || !nativeQuery)
        return false;
    const int architecture = platform.nativeArchitecture();
    return architecture == ArchitectureX64 || architecture == ArchitectureItanium ||
           architecture == ArchitectureArm64;
}

int architectureOfMachine(std::string_view machine) {
    struct Name {
        std::string_view machine;
        int architecture;
    };
    static constexpr std::array<Name, 9> Names{{{"x86_64", ArchitectureX64},
                                                {"amd64", ArchitectureX64},
                                                {"ia64", ArchitectureItanium},
                                                {"aarch64", ArchitectureArm64},
                                                {"arm64", ArchitectureArm64},
                                                {"i386", ArchitectureX86},
                                                {"i486", ArchitectureX86},
                                                {"i586", ArchitectureX86},
                                                {"i686", ArchitectureX86}}};
    for (const Name& name : Names)
        if (machine == name.machine)
            return name.architecture;
    // An unlisted name starting with "arm", such as "armv7l", counts as 32-bit ARM; any other one,
    // including the empty name from a failed uname, gives ArchitectureUnknown.
    return machine.starts_with("arm") ? ArchitectureArm : ArchitectureUnknown;
}

namespace {

std::string kernelMachine() {
    utsname name{};
    return ::uname(&name) == 0 ? std::string(name.machine) : std::string();
}

} // namespace

bool SystemQuery::systemLibrary() {
    // An empty machine name stands for the missing system library, so is64BitSystem answers no.
    return !kernelMachine().empty();
}

// The kernel answers both questions.
bool SystemQuery::hasEntryPoint(std::string_view name) {
    return name == "IsWow64Process" || name == "GetNativeSystemInfo";
}

bool SystemQuery::runsUnderEmulation() {
    const int kernel = architectureOfMachine(kernelMachine());
    // A 32-bit build on an x86_64 or aarch64 kernel counts as emulated; a 64-bit build never does
    // here and passes through processIs64Bit instead.
    return !processIs64Bit() && (kernel == ArchitectureX64 || kernel == ArchitectureArm64);
}

bool SystemQuery::processIs64Bit() {
    return sizeof(void*) == 8;
}

int SystemQuery::nativeArchitecture() {
    return architectureOfMachine(kernelMachine());
}
