#pragma once

#include <string_view>

// What the 64-bit test asks of the system, one question per step, so that the test runs the
// same over the real system and over a made-up one.
class PlatformQuery {
public:
    virtual ~PlatformQuery() = default;

    // The system library that answers the other questions is there (found, else loaded).
    virtual bool systemLibrary() = 0;
    // The system library has the entry point of this name ("IsWow64Process",
    // "GetNativeSystemInfo").
    virtual bool hasEntryPoint(std::string_view name) = 0;
    // This process is a 32-bit one under the emulation layer of a 64-bit system.
    virtual bool runsUnderEmulation() = 0;
    // This process is itself a 64-bit one.
    virtual bool processIs64Bit() = 0;
    // The system's processor architecture code: 9 x64, 6 Itanium, 12 ARM64, 0 x86, 5 ARM.
    virtual int nativeArchitecture() = 0;
};

inline constexpr int ArchitectureX64 = 9;
inline constexpr int ArchitectureItanium = 6;
inline constexpr int ArchitectureArm64 = 12;
inline constexpr int ArchitectureX86 = 0;
inline constexpr int ArchitectureArm = 5;
inline constexpr int ArchitectureUnknown = 0xFFFF;

// Whether the system is a 64-bit one: no system library, no emulation entry point, a 32-bit
// process outside emulation or no native system information all answer no; otherwise the
// native architecture decides (x64, Itanium, ARM64). A 64-bit process runs on a 64-bit
// system by itself, so it counts as emulated for this test.
bool is64BitSystem(PlatformQuery& platform);

// The answers of this machine's kernel (uname) and of the build of this program.
class SystemQuery final : public PlatformQuery {
public:
    bool systemLibrary() override;
    bool hasEntryPoint(std::string_view name) override;
    bool runsUnderEmulation() override;
    bool processIs64Bit() override;
    int nativeArchitecture() override;
};

// The processor architecture code of a kernel's machine name ("x86_64", "aarch64", "i686").
int architectureOfMachine(std::string_view machine);
