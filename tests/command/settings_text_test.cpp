// The instrument's settings as the commands print them: the page's lists by name, the
// ranges by the model's names, a number where a list has no name for it.
#include <gmock/gmock.h>

#include "command/settings_text.h"

namespace {

Instrument_SetDataType modelTwenty() {
    Instrument_SetDataType s{};
    s.External_CT_Delay = -1.5f;
    s.CT = 100;
    s.PT = 0.5f;
    s.Trigger = 2;
    s.ThdArithmetic = 1;
    s.FT = 9;
    s.FtSlopeSwitch = 0;
    s.LockRangeSwitch = 1;
    s.LockRangeVolBand = 4;
    s.LockRangeAmpBand = 3;
    s.Crossover_Filter = 120;
    s.StopTime = 3600;
    s.MODEL = 20;
    s.Rs485Address = 7;
    s.Rs485Baudrate = 1;
    return s;
}

// Written by hand from the settings above and the page's lists.
TEST(SettingsJson, NamesWhatThePageShows) {
    EXPECT_EQ(settingsJson(modelTwenty()),
              "{\"ct_phase_shift_deg\":-1.5,\"ct_ratio\":100,\"pt_ratio\":0.5,"
              "\"trigger\":\"Voltage 40 - 500Hz\",\"crossover_filter_us\":120,"
              "\"range_mode\":\"Manual\",\"voltage_range\":\"250 V\",\"current_range\":\"2.0 A\","
              "\"thd_method\":\"THD-R\",\"smoothing_filter\":10,\"slope_switch\":\"OFF\","
              "\"integration_stop_time_s\":3600,\"address\":7,\"baud_rate\":115200,\"model\":20}");
}

TEST(SettingsJson, GivesTheNumberWhereAListHasNoName) {
    Instrument_SetDataType odd = modelTwenty();
    odd.Trigger = 9;
    odd.LockRangeAmpBand = 6; // model 20 has six current ranges
    odd.Rs485Baudrate = 0;
    const std::string json = settingsJson(odd);
    EXPECT_THAT(json, testing::HasSubstr("\"trigger\":9,"));
    EXPECT_THAT(json, testing::HasSubstr("\"current_range\":6,"));
    EXPECT_THAT(json, testing::HasSubstr("\"baud_rate\":19200,"));
}

TEST(SettingsText, IsALineEachInColumns) {
    const std::string text = settingsText(modelTwenty());
    EXPECT_THAT(text, testing::StartsWith("  CT phase shift (deg)       -1.5\n"
                                          "  CT ratio                   100\n"));
    EXPECT_THAT(text, testing::HasSubstr("\n  Voltage range              250 V\n"));
    EXPECT_THAT(text, testing::EndsWith("\n  Model                      20\n"));
}

// What the instrument did not keep of a write, by the names the commands print.
TEST(SettingsNotHeld, NamesEachSettingThatDiffers) {
    Instrument_SetDataType held = modelTwenty();
    EXPECT_EQ(settingsNotHeld(modelTwenty(), held), "");
    held.CT = 1;
    held.Trigger = 0;
    EXPECT_EQ(settingsNotHeld(modelTwenty(), held),
              "ct_ratio is 1, not 100; trigger is DC, not Voltage 40 - 500Hz");
}

} // namespace
