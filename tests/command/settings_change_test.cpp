// Changes of the instrument's settings by name, checked as the settings page checks its
// fields.
#include <gmock/gmock.h>

#include "command/settings_change.h"
#include "command/settings_text.h"

namespace {

// Crossover_Set is set to a value that settingsJson never prints, so the first test can show that
// a field with no name survives a change.
Instrument_SetDataType start() {
    Instrument_SetDataType s{};
    s.CT = 1;
    s.PT = 1;
    s.Trigger = 2;
    s.FT = 9;
    s.MODEL = 20;
    s.Crossover_Set = 5;
    return s;
}

TEST(SettingsChange, ChangesTheNamedSettingsAndKeepsTheRest) {
    // Each change pairs a name with text. The result holds either the new settings or a reason.
    // "dc" comes back as "DC", and current_range "3" picks the list entry "2.0 A".
    const auto changed = changedSettings(start(), {{"ct_ratio", "100"},
                                                   {"pt_ratio", "0.5"},
                                                   {"trigger", "dc"},
                                                   {"voltage_range", "250 V"},
                                                   {"current_range", "3"},
                                                   {"smoothing_filter", "20"},
                                                   {"thd_method", "THD-R"},
                                                   {"integration_stop_time_s", "3600"}});
    // When the change fails, the streamed reason tells why.
    ASSERT_TRUE(std::holds_alternative<Instrument_SetDataType>(changed))
        << std::get<std::string>(changed);
    const Instrument_SetDataType& s = std::get<Instrument_SetDataType>(changed);
    // Names that were not changed keep the start values: the phase shift stays 0, and a baud rate
    // of 0 prints as 19200. Setting a range leaves range_mode at "Auto".
    EXPECT_EQ(settingsJson(s),
              "{\"ct_phase_shift_deg\":0,\"ct_ratio\":100,\"pt_ratio\":0.5,\"trigger\":\"DC\","
              "\"crossover_filter_us\":0,\"range_mode\":\"Auto\",\"voltage_range\":\"250 V\","
              "\"current_range\":\"2.0 A\",\"thd_method\":\"THD-R\",\"smoothing_filter\":20,"
              "\"slope_switch\":\"OFF\",\"integration_stop_time_s\":3600,\"address\":0,"
              "\"baud_rate\":19200,\"model\":20}");
    EXPECT_EQ(s.Crossover_Set, 5) << "what the page does not show stays";
}

TEST(SettingsChange, SaysWhyAChangeCannotBeMade) {
    // A ratio of zero and a ratio that is not a number give the same reason. address is refused by
    // name, and an unknown name is reported in quotes.
    const std::pair<SettingChange, const char*> cases[] = {
        {{"ct_ratio", "0"}, "ct_ratio takes a number from -100000 to 100000 other than 0"},
        {{"pt_ratio", "x"}, "pt_ratio takes a number from -100000 to 100000 other than 0"},
        {{"ct_phase_shift_deg", "31"}, "ct_phase_shift_deg takes a number from -30 to 30"},
        {{"crossover_filter_us", "501"}, "crossover_filter_us takes a whole number from 0 to 500"},
        {{"integration_stop_time_s", "-1"}, "integration_stop_time_s takes a whole number"},
        {{"trigger", "AC"}, "trigger takes one of \"DC\", \"Voltage 0.5 - 500Hz\""},
        {{"current_range", "6"}, "current_range takes one of \"60 mA\""},
        {{"smoothing_filter", "41"}, "smoothing_filter takes a whole number from 1 to 40"},
        {{"address", "5"}, "address is changed with the bus settings of the instrument page"},
        {{"colour", "red"}, "there is no setting \"colour\""},
    };
    for (const auto& [change, reason] : cases) {
        // Each change is applied alone to a fresh start, so one refusal cannot hide behind
        // another.
        const auto changed = changedSettings(start(), {change});
        ASSERT_TRUE(std::holds_alternative<std::string>(changed)) << change.name;
        // Only a substring is checked, so the reason may carry more text around it.
        EXPECT_THAT(std::get<std::string>(changed), testing::HasSubstr(reason)) << change.name;
    }
}

} // namespace
