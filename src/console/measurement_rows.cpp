/*
 * Turns a live measurement into a LogRow that names its voltage and current ranges. The current
 * range names depend on the instrument model: they are taken from the console when this is built
 * and replaced on each settingsRead.
 */
#include "console/measurement_rows.h"

#include <QDateTime>

#include "console/console.h"
#include "instrument/range_labels.h"

namespace {

// An index past the labels gives an empty name rather than throwing: index 7 with 5 labels gives
// "".
std::string_view nameAt(const std::vector<std::string>& names, std::size_t index) {
    return index < names.size() ? std::string_view(names[index]) : std::string_view();
}

} // namespace

MeasurementRows::MeasurementRows(Console& console)
    : voltageRanges_(voltageRangeLabels()),
      currentRanges_(console.instrumentModel() ? currentRangeLabels(*console.instrumentModel())
                                               : designCurrentRangeLabels()),
      model_(console.instrumentModel()) {
    connect(&console, &Console::settingsRead, this, &MeasurementRows::useModel);
}

LogRow MeasurementRows::rowOf(const SamplingDataType& measurement, const QDateTime& arrived) const {
    // The arrival time becomes milliseconds since the epoch on LogClock.
    return logRowOf(
        measurement, LogClock::time_point{std::chrono::milliseconds{arrived.toMSecsSinceEpoch()}},
        nameAt(voltageRanges_, measurement.U_Range), nameAt(currentRanges_, measurement.I_Range));
}

void MeasurementRows::useModel(const Instrument_SetDataType& settings) {
    currentRanges_ = currentRangeLabels(settings.MODEL);
    model_ = settings.MODEL;
}
