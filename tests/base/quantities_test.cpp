// The one table of the measured quantities: each reads its own field, under a name that stays.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "base/quantities.h"

namespace {

// Expected values for the THD quantities are 100 times the stored fraction: 0.125 gives 12.5 and
// 0.0625 gives 6.25.
struct FieldCase {
    Quantity quantity;
    const char* id;
    double expected; // in the quantity's unit, from the record below
};

// Every field a different value, so a quantity reading a neighbour's field is caught.
SamplingDataType distinctMeasurement() {
    // Each value is a binary fraction such as 0.125 or 50.25, exact in float, so widening to
    // double gives the listed numbers exactly.
    SamplingDataType m{};
    m.U_rms = 220.5f;
    m.U_peak = 311.25f;
    m.U_DC = 1.5f;
    m.U_Frequency = 50.25f;
    m.U_CrestFactor = 1.375f;
    m.U_thdF = 0.125f;
    m.I_rms = 2.5f;
    m.I_peak = 3.5f;
    m.I_DC = -0.25f;
    m.I_Phase = -30.5f;
    m.I_CrestFactor = 1.625f;
    m.I_thdF = 0.0625f;
    m.ActivePower = 500.5f;
    m.ApparentPower = 550.25f;
    m.ReactivePower = -12.75f;
    m.PF = 0.875f;
    m.Z = 88.5f;
    m.AH = 4.25f;
    m.WH = 1000.5f;
    // This field is set as an integer, and integration_time is expected to read it as 3600.
    m.dTime = 3600;
    m.Average_Power = 480.75f;
    return m;
}

class QuantityField : public testing::TestWithParam<FieldCase> {};

TEST_P(QuantityField, ReadsItsOwnFieldInItsUnit) {
    const FieldCase& c = GetParam();
    const QuantityInfo& info = quantityInfo(c.quantity);
    EXPECT_EQ(info.id, c.id);
    EXPECT_DOUBLE_EQ(info.valueIn(distinctMeasurement()), c.expected);
}

using Q = Quantity;
INSTANTIATE_TEST_SUITE_P(
    Table, QuantityField,
    testing::Values(
        FieldCase{Q::VoltageRms, "voltage_rms", 220.5},
        FieldCase{Q::VoltagePeak, "voltage_peak", 311.25},
        FieldCase{Q::VoltageDc, "voltage_dc", 1.5}, FieldCase{Q::Frequency, "frequency", 50.25},
        FieldCase{Q::VoltageCrestFactor, "voltage_crest_factor", 1.375},
        FieldCase{Q::VoltageThd, "voltage_thd", 12.5}, FieldCase{Q::CurrentRms, "current_rms", 2.5},
        FieldCase{Q::CurrentPeak, "current_peak", 3.5},
        FieldCase{Q::CurrentDc, "current_dc", -0.25}, FieldCase{Q::Phase, "phase", -30.5},
        FieldCase{Q::CurrentCrestFactor, "current_crest_factor", 1.625},
        FieldCase{Q::CurrentThd, "current_thd", 6.25},
        FieldCase{Q::ActivePower, "active_power", 500.5},
        FieldCase{Q::ApparentPower, "apparent_power", 550.25},
        FieldCase{Q::ReactivePower, "reactive_power", -12.75},
        FieldCase{Q::PowerFactor, "power_factor", 0.875},
        FieldCase{Q::Impedance, "impedance", 88.5}, FieldCase{Q::AmpereHours, "ampere_hours", 4.25},
        FieldCase{Q::WattHours, "watt_hours", 1000.5},
        FieldCase{Q::IntegrationTime, "integration_time", 3600},
        FieldCase{Q::AveragePower, "average_power", 480.75}),
    [](const testing::TestParamInfo<FieldCase>& test) {
        // GoogleTest advises against underscores in parameter names, so they are dropped; for
        // example, voltage_rms becomes voltagerms.
        std::string name = test.param.id;
        std::erase(name, '_');
        return name;
    });

// Identifiers name columns and JSON keys: unique, lower-case snake_case; every quantity is
// named in every language.
TEST(Quantities, HaveUniqueIdentifiersAndANameInEveryLanguage) {
    std::set<std::string_view> ids;
    for (const QuantityInfo& info : quantities()) {
        // Each identifier must be new to the set.
        EXPECT_TRUE(ids.insert(info.id).second) << info.id;
        for (const char c : info.id)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == '_') << info.id;
        // Every name of the quantity must be non-empty.
        for (const std::string_view name : info.names)
            EXPECT_FALSE(name.empty()) << info.id;
    }
}

} // namespace
