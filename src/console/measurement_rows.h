#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log/log_rows.h"

class Console;
class QDateTime;
struct Instrument_SetDataType;
struct SamplingDataType;

// A live measurement as a row of the log, with its ranges by name: the current ranges are
// the connected instrument's model's, as the console last read its settings.
class MeasurementRows : public QObject {
    Q_OBJECT
public:
    explicit MeasurementRows(Console& console);

    LogRow rowOf(const SamplingDataType& measurement, const QDateTime& arrived) const;
    // The model the instrument said it is; none before its settings were read.
    std::optional<std::uint8_t> model() const { return model_; }

private:
    void useModel(const Instrument_SetDataType& settings);

    std::vector<std::string> voltageRanges_;
    std::vector<std::string> currentRanges_;
    std::optional<std::uint8_t> model_;
};
