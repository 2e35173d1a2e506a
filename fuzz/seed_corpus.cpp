// Writes the seed inputs of every harness into fuzz/corpus/<harness>/ from the console's and
// the simulated instrument's own code: valid answers, files and settings, so that fuzzing
// starts from what the console really reads.
//
//   fuzz_seed_corpus <corpus folder> <data folder (src/data)>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <chrono>
#include <cstdlib>

#include "base/sampling_data.h"
#include "instrument.h"
#include "link/crc.h"
#include "log/log_rows.h"
#include "record/record_types.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes withCrc(Bytes frame) {
    const std::uint16_t crc = GetCRC(frame.data(), std::int32_t(frame.size()));
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

Bytes readAnswer(std::uint8_t address, std::size_t payload, std::uint8_t fill) {
    Bytes frame{address, 3, std::uint8_t(payload & 0xFF)};
    frame.insert(frame.end(), payload, fill);
    return withCrc(frame);
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <class Record>
Bytes imageOf(const Record& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return Bytes(bytes, bytes + sizeof record);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seed_corpus <corpus folder> <data folder>\n");
        return 2;
    }
    const fs::path corpus = argv[1];
    const fs::path data = argv[2];
    const SamplingDataType measured = Instrument(InstrumentConfig{}).measure(0);
    const Bytes measuredImage = imageOf(measured);
    const Bytes measurement = withCrc(
        joined({Bytes{1, 3, 0x64},
                Bytes(measuredImage.begin(), measuredImage.begin() + MeasurementPayloadBytes)}));
    const Bytes acknowledge = withCrc({1, 9, 1, 0x88, 0x00});

    // The framer: awaited-length choice, recording flag, chunking, then the stream.
    const fs::path framer = corpus / "framer";
    write(framer, "measurement-whole", joined({Bytes{5, 0, 0}, measurement}));
    write(framer, "measurement-in-bytes", joined({Bytes{5, 0, 1}, measurement}));
    write(framer, "two-packets-merged",
          joined({Bytes{0, 1, 64}, readAnswer(1, 4104, 7), readAnswer(1, 4104, 8)}));
    write(framer, "keep-alive-and-ack",
          joined({Bytes{1, 0, 3}, readAnswer(1, 2, 0), acknowledge, readAnswer(0, 2, 1)}));
    write(framer, "garbage-then-answer",
          joined({Bytes{2, 0, 9}, Bytes{0xFF, 0x13, 0x01, 0x03}, readAnswer(1, 4, 9)}));
    write(framer, "another-slave", joined({Bytes{1, 0, 0}, readAnswer(5, 2, 0x5A)}));

    // The decoder: one frame of each answer kind.
    const fs::path decoder = corpus / "decoder";
    write(decoder, "measurement", measurement);
    for (const std::size_t payload : {2u, 4u, 20u, 28u, 4104u})
        write(decoder, "read-" + std::to_string(payload), readAnswer(1, payload, 0x21));
    write(decoder, "acknowledge", acknowledge);
    write(decoder, "short-acknowledge", withCrc({1, 9, 0}));

    // The INI store and the settings table: the shipped settings, whole and damaged.
    const Bytes shipped = fileBytes(data / "SysSet.ini");
    const std::string names = "\x07WaveColor\x05Scale\x07Voltage\x08"
                              "12632256";
    write(corpus / "ini_store", "shipped", joined({Bytes(names.begin(), names.end()), shipped}));
    write(corpus / "settings", "shipped", shipped);
    const std::string damaged = "[CommBaudrate]\r\nBaudrate=99\r\n[Pen]\nWidth=-1\n[Language\n"
                                "Language=\"3\"\n[CommPort]\nPort=2147483648\n";
    write(corpus / "settings", "damaged", Bytes(damaged.begin(), damaged.end()));

    // The language loader: the shipped files.
    for (const char* name : {"Language_CN.ini", "Language_TW.ini", "Language_EN.ini"})
        write(corpus / "language", name, fileBytes(data / name));

    // Measurement files: one measured, one cut short, one with a foreign count and date.
    write(corpus / "measurement_file", "measured", measuredImage);
    write(corpus / "measurement_file", "one-byte-short",
          Bytes(measuredImage.begin(), measuredImage.end() - 1));
    SamplingDataType foreign = measured;
    foreign.SamplingNumber = 0xFFFF;
    foreign.N = 0xFFFF;
    foreign.TestTime = 1e300;
    write(corpus / "measurement_file", "foreign", imageOf(foreign));

    // Records: count, rate, factors, window start, width, cursor, traces, then samples.
    const auto record = [&](std::uint32_t count, float rate, std::uint32_t start,
                            std::uint16_t width, std::int16_t cursor) {
        Bytes bytes;
        const auto put = [&bytes](const auto& value) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + sizeof value);
        };
        put(count);
        put(rate);
        put(0.0213f);
        put(0.000517f);
        put(start);
        put(width);
        put(cursor);
        put(std::uint8_t(0x0F));
        for (int k = 0; k < 2048; ++k) {
            put(std::int16_t(k * 16 - 16384));
            put(std::int16_t(8000 - k * 8));
        }
        return bytes;
    };
    write(corpus / "record", "five-seconds", record(16384, 1.0f / 3200, 0, 512, 600));
    write(corpus / "record", "longest", record(1'536'000, 1.0f / 3200, 1'535'000, 16385, 20));
    write(corpus / "record", "foreign", record(0xFFFFFFFF, 0.0f, 0xFFFFFFF0, 0, -5));

    // Measurement logs, in UTC: one as the console writes it, with a gap row; one damaged
    // in every way the reader skips a line, and cut short.
    ::setenv("TZ", "UTC0", 1);
    const LogClock::time_point start = LogClock::time_point{} + std::chrono::hours(500'000);
    std::string log =
        logHeaderBlock({"Voltrane", "KTR3310", "/dev/ttyUSB0", 1, {}, start}) + logColumnHeader();
    for (int k = 0; k < 4; ++k)
        appendLogRow(
            log, logRowOf(measured, start + k * std::chrono::milliseconds(200), "600 V", "5 A"));
    appendLogRow(log, gapRow(start + std::chrono::seconds(3)));
    write(corpus / "log", "written", Bytes(log.begin(), log.end()));
    const std::string damagedLog = log + "2026-02-30T00:00:00.000+00:00" + std::string(23, ',') +
                                   "\r\n1,2,3\r\n\"open,\r\n" +
                                   log.substr(log.rfind("\n", log.size() - 3) + 1, 40);
    write(corpus / "log", "damaged", Bytes(damagedLog.begin(), damagedLog.end()));
    return 0;
}
