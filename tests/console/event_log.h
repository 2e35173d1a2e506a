/*
 * Turns every signal a Console publishes into one line of text, appended to heard in the order the
 * signals arrive, so tests can compare whole sessions with ElementsAre or with plain equality.
 * Each connection uses context_ as its context object, so Qt drops them all once the log goes. The
 * log hears only what comes after it is built, which is why tests build it right before acting.
 * ended() lets runUntil wait for the end of a recording.
 */
#pragma once

#include <QObject>
#include <QString>

#include <cmath>
#include <string>
#include <vector>

#include "base/packed_value.h"
#include "console/console.h"

// What a console publishes, as one line per event in the order heard: "measurement 220 V",
// "header", "packet 0+1024", "ended complete", "settings read, model 20", "answers overdue",
// "link found".
class EventLog {
public:
    // context_ is declared after heard, so it is destroyed first; no lambda can then push into a
    // vector that is already gone.
    explicit EventLog(Console& console) {
        QObject::connect(&console, &Console::measurementTaken, &context_,
                         [this](const SamplingDataType& m) {
                             // The voltage is rounded to the nearest whole volt, so 219.6 prints
                             // as "measurement 220 V" and small noise does not change the line.
                             heard.push_back("measurement " +
                                             std::to_string(std::lround(valueOf(m.U_rms))) + " V");
                         });
        QObject::connect(&console, &Console::recordingHeaderTaken, &context_,
                         [this] { heard.push_back("header"); });
        QObject::connect(&console, &Console::packetStored, &context_,
                         [this](std::uint32_t first, std::uint32_t samples) {
                             // first is the index of the packet's first sample and samples is its
                             // count, so the second 1024-sample packet prints as "packet
                             // 1024+1024".
                             heard.push_back("packet " + std::to_string(first) + "+" +
                                             std::to_string(samples));
                         });
        QObject::connect(&console, &Console::settingsRead, &context_,
                         [this](const Instrument_SetDataType& settings) {
                             heard.push_back("settings read, model " +
                                             std::to_string(int(settings.MODEL)));
                         });
        QObject::connect(&console, &Console::settingsWritten, &context_,
                         [this] { heard.push_back("settings written"); });
        QObject::connect(&console, &Console::recordingEnded, &context_,
                         [this](RecordingEnd end, const QString& reason) {
                             // The ": " separator is added only when a reason is given, which
                             // gives "ended complete" but "ended failed: " followed by the reason.
                             heard.push_back(std::string("ended ") + endName(end) +
                                             (reason.isEmpty() ? "" : ": ") + reason.toStdString());
                         });
        QObject::connect(&console, &Console::answersOverdue, &context_,
                         [this] { heard.push_back("answers overdue"); });
        QObject::connect(&console, &Console::linkStateChanged, &context_,
                         [this](LinkState state) { heard.push_back(stateName(state)); });
    }

    // This looks only at the last line, so any event heard after the end makes it false again.
    bool ended() const { return !heard.empty() && heard.back().starts_with("ended"); }

    std::vector<std::string> heard;

private:
    static const char* endName(RecordingEnd end) {
        switch (end) {
        case RecordingEnd::Complete:
            return "complete";
        case RecordingEnd::Stopped:
            return "stopped";
        case RecordingEnd::Failed:
            return "failed";
        }
        // An enumerator value outside the cases listed here prints as "?" instead of being
        // dropped.
        return "?";
    }
    static const char* stateName(LinkState state) {
        switch (state) {
        case LinkState::Found:
            return "link found";
        case LinkState::Lost:
            return "link lost";
        case LinkState::Back:
            return "link back";
        }
        return "?";
    }

    // The connections end with the log.
    QObject context_;
};
