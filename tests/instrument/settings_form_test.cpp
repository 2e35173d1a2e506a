/*
 * Tests the pure functions behind the settings page: the range label lists chosen by model,
 * formProblems listing message indices for invalid fields, settingsOf turning a form into
 * settings, formOf doing the reverse, and writeImage giving the bytes to send. settingsOf takes
 * the settings last read so fields the form lacks are kept, and it gives nothing whenever
 * formProblems finds anything.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/packed_value.h"
#include "instrument/range_labels.h"
#include "instrument/settings_form.h"

namespace {

using Labels = std::vector<std::string>;

// Model 20 has six named ranges; model 7 and model 0 both get the seven generic entries.
TEST(RangeLabels, TheModelChoosesTheCurrentList) {
    EXPECT_EQ(currentRangeLabels(20),
              (Labels{"60 mA", "0.2 A", "0.6 A", "2.0 A", "6.0 A", "20.0 A"}));
    EXPECT_EQ(currentRangeLabels(7), (Labels{"1 Min", "2", "3", "4", "5", "6", "7 Max"}));
    EXPECT_EQ(currentRangeLabels(0).size(), 7u);
    EXPECT_EQ(voltageRangeLabels().at(3), "100 V");
}

// Every field valid; each test changes one field, so only that field's message can appear.
SettingsForm validForm() {
    SettingsForm form;
    form.ctDelay = "0";
    form.ct = "1";
    form.pt = "1";
    form.crossover = "0";
    form.stopTime = "0";
    return form;
}

// Messages come in a fixed order: ctDelay 6, ct 7, pt 8, crossover 9, stopTime 10, as the cases
// further down confirm field by field.
TEST(SettingsForm, EachProblemHasItsMessageInTheOrderChecked) {
    SettingsForm form = validForm();
    EXPECT_TRUE(formProblems(form, ',').empty());
    // Spaces alone count as empty, so CT gives 7 just as PT's zero gives 8.
    form.ct = "  ";
    form.pt = "0";
    EXPECT_EQ(formProblems(form, ','), (std::vector<std::size_t>{7, 8}));
    form = SettingsForm{};
    // A default form has every field empty, so all five messages appear, in order.
    EXPECT_EQ(formProblems(form, ','), (std::vector<std::size_t>{6, 7, 8, 9, 10}));
}

// A field is checked by the value it holds: zero however it is written, a value outside the
// field's range and text that is no number of the field's kind are each refused with the
// field's message.
TEST(SettingsForm, FieldsAreCheckedByTheirValue) {
    const struct {
        const char* name;
        // A pointer to a member lets one loop set whichever field a case names.
        std::string SettingsForm::*field;
        const char* text;
        std::vector<std::size_t> problems;
    } cases[] = {
        {"CtRatioZeroWithADecimal", &SettingsForm::ct, "0,0", {7}},
        {"PtRatioZeroTwice", &SettingsForm::pt, "00", {8}},
        {"PtRatioMinusZero", &SettingsForm::pt, " -0 ", {8}},
        {"NegativeCtRatio", &SettingsForm::ct, "-200", {}},
        {"CtRatioBeyondItsRange", &SettingsForm::ct, "100000,5", {7}},
        {"CtRatioWithLetters", &SettingsForm::ct, "5abc", {7}},
        {"CtPhaseAtItsEnd", &SettingsForm::ctDelay, "-30", {}},
        {"CtPhaseBeyondItsRange", &SettingsForm::ctDelay, "-45,5", {6}},
        {"CrossoverBeyondItsRange", &SettingsForm::crossover, "600", {9}},
        {"CrossoverWithADecimal", &SettingsForm::crossover, "60,5", {9}},
        {"StopTimeNegative", &SettingsForm::stopTime, "-1", {10}},
        {"StopTimeInExponentForm", &SettingsForm::stopTime, "1e5", {10}},
        {"StopTimeAtItsEnd", &SettingsForm::stopTime, "100000000", {}},
    };
    for (const auto& c : cases) {
        SettingsForm form = validForm();
        form.*c.field = c.text;
        EXPECT_EQ(formProblems(form, ','), c.problems) << c.name;
        // settingsOf gives a value exactly when formProblems finds nothing.
        EXPECT_EQ(settingsOf(form, {}, ',').has_value(), c.problems.empty()) << c.name;
    }
}

TEST(SettingsForm, FloatsShowTheirStoredValueInFull) {
    Instrument_SetDataType settings{};
    settings.CT = 0.1f;
    settings.PT = 2.5f;
    settings.StopTime = 3600;
    settings.LockRangeAmpBand = 9;
    const SettingsForm form = formOf(settings, ',');
    // 0.1f cannot be stored exactly; the text shows the stored float in full, with ',' as
    // separator, so saving it again gives the same float.
    EXPECT_EQ(form.ct, "0,100000001490116");
    EXPECT_EQ(form.pt, "2,5");
    EXPECT_EQ(form.stopTime, "3600");
    // Band 9 is passed through as it is, even though no model's list here has ten entries.
    EXPECT_EQ(form.currentRange, 9);
}

TEST(SettingsForm, SavingKeepsWhatThePageDoesNotShow) {
    Instrument_SetDataType read{};
    // Crossover_Set, MODEL and TEMP are fields the form does not hold; settingsOf must copy them
    // from the settings read.
    read.Crossover_Set = 0x5C;
    read.MODEL = 20;
    read.TEMP = 31;
    SettingsForm form = validForm();
    form.ct = "0,5";
    form.crossover = "500";
    form.rangeMode = 1;
    form.currentRange = 3;
    const auto saved = settingsOf(form, read, ',');
    ASSERT_TRUE(saved);
    EXPECT_EQ(valueOf(saved->CT), 0.5f);
    EXPECT_EQ(valueOf(saved->Crossover_Filter), 500);
    EXPECT_EQ(valueOf(saved->LockRangeSwitch), 1);
    EXPECT_EQ(valueOf(saved->LockRangeAmpBand), 3);
    EXPECT_EQ(valueOf(saved->Crossover_Set), 0x5C);
    EXPECT_EQ(valueOf(saved->MODEL), 20);
    EXPECT_EQ(valueOf(saved->TEMP), 31);
    const auto image = writeImage(*saved);
    // The image is 26 bytes, the length the page test sees written; byte 19 holds Crossover_Set,
    // and the whole image matches the struct's first 26 bytes.
    ASSERT_EQ(image.size(), 26u);
    EXPECT_EQ(image[19], 0x5C);
    EXPECT_EQ(std::memcmp(image.data(), &*saved, image.size()), 0);
}

TEST(SettingsForm, TextThatIsNoNumberSavesNothing) {
    // Two separators, a lone minus, letters, a decimal crossover and a stop time above the
    // 100000000 limit each give no settings.
    for (const auto& [field, text] :
         std::vector<std::pair<std::string SettingsForm::*, std::string>>{
             {&SettingsForm::ct, "1,2,3"},
             {&SettingsForm::pt, "-"},
             {&SettingsForm::ctDelay, "abc"},
             {&SettingsForm::crossover, "1.5"},
             {&SettingsForm::stopTime, "99999999999"}}) {
        SettingsForm form = validForm();
        form.*field = text;
        EXPECT_FALSE(settingsOf(form, Instrument_SetDataType{}, ',')) << text;
    }
}

} // namespace
