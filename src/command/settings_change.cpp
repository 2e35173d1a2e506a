/*
 * Applies --set changes through the same form the instrument settings page edits. The settings
 * become a SettingsForm with '.' as the decimal point, each change is written into a text field, a
 * list place or the smoothing step, and the form is then checked and turned back into settings.
 * List entries and the smoothing step are refused as each change is met, text fields only after
 * every change is in, when formProblems reports its first problem. A later change to the same name
 * overwrites an earlier one.
 */
#include "command/settings_change.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/language_entries.h"
#include "instrument/range_labels.h"
#include "instrument/settings_form.h"
#include "instrument/settings_names.h"

namespace {

// ASCII comparison that ignores case; the cast keeps tolower from getting a negative char.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The place of `value` in a list: its name, or its place as a number.
std::optional<int> placeIn(const std::vector<std::string>& names, const std::string& value) {
    for (std::size_t k = 0; k < names.size(); ++k)
        if (sameName(names[k], value))
            return int(k);
    // Names are tried before numbers: with three names, "2" is place 2, while "3", "-1" and "2x"
    // give none, the last because from_chars stops before the x.
    int place = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), place);
    if (error == std::errc() && end == value.data() + value.size() && place >= 0 &&
        std::size_t(place) < names.size())
        return place;
    return std::nullopt;
}

// Quotes each name and joins them by ", ", giving "a", "b".
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "\"" : ", \"") + name + "\"";
    return out;
}

// What the page says of a field it cannot save, by the field's name here.
std::string problemText(std::size_t entry) {
    // Only the first problem's entry reaches here; the four named entries get their field's --set
    // name and range, and every other entry gets the integration stop time message.
    switch (entry) {
    case MessageEntry::EmptyCtDelay:
        return "ct_phase_shift_deg takes a number from -30 to 30";
    case MessageEntry::BadCtRatio:
        return "ct_ratio takes a number from -100000 to 100000 other than 0";
    case MessageEntry::BadPtRatio:
        return "pt_ratio takes a number from -100000 to 100000 other than 0";
    case MessageEntry::EmptyCrossover:
        return "crossover_filter_us takes a whole number from 0 to 500";
    default:
        return "integration_stop_time_s takes a whole number from 0 to 100000000";
    }
}

} // namespace

std::variant<Instrument_SetDataType, std::string>
changedSettings(const Instrument_SetDataType& settings, const std::vector<SettingChange>& changes) {
    SettingsForm form = formOf(settings, '.');
    // Text fields are copied as typed and checked only by formProblems at the end.
    const struct {
        const char* name;
        std::string* text;
    } texts[] = {{"ct_phase_shift_deg", &form.ctDelay},
                 {"ct_ratio", &form.ct},
                 {"pt_ratio", &form.pt},
                 {"crossover_filter_us", &form.crossover},
                 {"integration_stop_time_s", &form.stopTime}};
    // Each list is matched by name or place; the current range labels follow the model of the
    // settings given, which --set cannot change.
    const struct {
        const char* name;
        int* place;
        std::vector<std::string> names;
    } lists[] = {{"trigger", &form.trigger, triggerNames()},
                 {"thd_method", &form.thd, thdMethodNames()},
                 {"slope_switch", &form.slope, switchNames()},
                 {"range_mode", &form.rangeMode, rangeModeNames()},
                 {"voltage_range", &form.voltageRange, voltageRangeLabels()},
                 {"current_range", &form.currentRange, currentRangeLabels(settings.MODEL)}};
    for (const SettingChange& change : changes) {
        const auto text = std::find_if(std::begin(texts), std::end(texts),
                                       [&](const auto& t) { return change.name == t.name; });
        const auto list = std::find_if(std::begin(lists), std::end(lists),
                                       [&](const auto& l) { return change.name == l.name; });
        if (text != std::end(texts)) {
            *text->text = change.value;
        } else if (list != std::end(lists)) {
            const std::optional<int> place = placeIn(list->names, change.value);
            if (!place)
                return change.name + " takes one of " + joined(list->names) + ", not \"" +
                       change.value + "\"";
            *list->place = *place;
        } else if (change.name == "smoothing_filter") {
            int step = 0;
            const auto [end, error] = std::from_chars(
                change.value.data(), change.value.data() + change.value.size(), step);
            if (error != std::errc() || end != change.value.data() + change.value.size() ||
                step < 1 || step > SmoothingSteps)
                return "smoothing_filter takes a whole number from 1 to " +
                       std::to_string(SmoothingSteps) + ", not \"" + change.value + "\"";
            // The step is 1-based on the command line, as settingsText prints it, and 0-based in
            // the form: "20" is stored as 19.
            form.smoothing = step - 1;
        } else if (change.name == "address" || change.name == "baud_rate") {
            // The whole call fails, so none of the other changes is made either.
            return change.name +
                   " is changed with the bus settings of the instrument page, not with --set";
        } else {
            return "there is no setting \"" + change.name + "\"";
        }
    }
    const std::vector<std::size_t> problems = formProblems(form, '.');
    if (!problems.empty())
        return problemText(problems.front());
    // Reached only when formProblems found nothing.
    return *settingsOf(form, settings, '.');
}
