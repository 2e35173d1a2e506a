/*
 * Writes a record's voltage and current samples as CSV, with a header line and then one line per
 * sample. When the samples reach RecordCsvBlockLines, each line instead holds two samples side by
 * side, i and i + RecordCsvBlockLines. writeRecordCsv() builds the text in pieces of LinesPerPiece
 * lines and writes each piece to an AtomicFile, committing it at the end.
 */
#include "record/record_csv.h"

#include <algorithm>

#include "base/csv_text.h"
#include "base/file_image.h"

namespace {

constexpr std::string_view OneBlockHeader = "N,CH1 Voltage(V),,CH1 Current(A)";
constexpr std::string_view TwoBlockHeader =
    "N,CH1 Voltage(V),,CH1 Current(A),,N,CH1 Voltage(V),,CH1 Current(A)";
// Lines per piece of a written file: about 1 MB of text.
constexpr std::size_t LinesPerPiece = 16384;

std::size_t samplesOf(const RecordDataType& record) {
    // The sample count is capped at RecordCapacity whatever the record claims.
    return std::min<std::size_t>(record.Total_Record_quantity, RecordCapacity);
}

bool twoBlocks(std::size_t samples) {
    return samples >= RecordCsvBlockLines;
}

// "i,<voltage>,,<current>,"
void appendSample(std::string& out, const RecordDataType& record, std::size_t i) {
    appendCsvSample(out, i, record.U1_Sampling[i], record.U1Gene, record.I1_Sampling[i],
                    record.I1Gene);
}

void appendDataLine(std::string& out, const RecordDataType& record, std::size_t i,
                    std::size_t samples) {
    appendSample(out, record, i);
    if (twoBlocks(samples)) {
        out += ',';
        if (i < samples % RecordCsvBlockLines)
            appendSample(out, record, i + RecordCsvBlockLines);
        else
            out += ' ';
    }
    out += CsvLineEnd;
}

} // namespace

std::size_t recordCsvLineCount(const RecordDataType& record) {
    const std::size_t samples = samplesOf(record);
    // One header line plus either one line per sample or one full block of lines.
    return 1 + (twoBlocks(samples) ? RecordCsvBlockLines : samples);
}

void appendRecordCsvLines(std::string& out, const RecordDataType& record, std::size_t first,
                          std::size_t end) {
    const std::size_t samples = samplesOf(record);
    // The end is clamped, so callers may ask beyond the last line; line n above 0 holds sample n -
    // 1.
    end = std::min(end, recordCsvLineCount(record));
    for (std::size_t line = first; line < end; ++line) {
        if (line == 0) {
            out += twoBlocks(samples) ? TwoBlockHeader : OneBlockHeader;
            out += CsvLineEnd;
        } else {
            appendDataLine(out, record, line - 1, samples);
        }
    }
}

void writeRecordCsv(const std::string& path, const RecordDataType& record,
                    const std::function<void(std::size_t lines)>& progress) {
    AtomicFile file(path);
    const std::size_t lines = recordCsvLineCount(record);
    std::string piece;
    // The piece string is reused, so memory stays near one piece however long the record is.
    for (std::size_t first = 0; first < lines; first += LinesPerPiece) {
        piece.clear();
        appendRecordCsvLines(piece, record, first, first + LinesPerPiece);
        file.write(piece);
        if (progress)
            progress(std::min(lines, first + LinesPerPiece));
    }
    file.commit();
}
