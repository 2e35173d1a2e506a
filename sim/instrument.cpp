/*
 * Simulates the instrument's side of the register protocol. answer() first brings integration up
 * to `now`, then sends broadcast requests to the bus-settings handler and requests for the
 * instrument's own address to the read, write or recording handler; each handler returns one frame
 * or nothing. Readings come from sampleWindow. It picks the ranges (locked bands or autoranging),
 * samples the signal model over two periods from a trigger-dependent angle, and turns the samples
 * into converter counts using the calibration gains and the current zero offset. It then derives
 * the readings from those counts. A recording request stores pacing state in `recording_`, which
 * nextPacketDue and duePackets read later, so packets only go out when the caller polls
 * duePackets. Calibration writes take effect only after the unlock code has been written to the
 * lock register.
 */
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "answer_frames.h"
#include "measurement.h"
#include "ranges.h"
#include "record/record_types.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
// Below this frequency the 40-500 Hz trigger sources find no edge and the display runs free.
constexpr double HighPassTriggerFrequency = 40;
// Recordings are paced for a 50 Hz line whatever the signal's frequency.
constexpr double RecordingCyclesPerSecond = 50;

// The payload is the record's bytes in host memory order, padding included, so the record types
// must be laid out as the wire expects.
template <typename Record>
std::span<const std::uint8_t> bytesOf(const Record& record) {
    return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(Record)};
}

// Low byte first: {0x34, 0x12} gives 0x1234. The caller guarantees at least two bytes.
std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// A zero or non-finite transformer ratio counts as 1, so a PT of 0 leaves the voltage scale
// unchanged instead of zeroing or poisoning it.
double usableRatio(float ratio) {
    return std::isfinite(ratio) && ratio != 0 ? double(ratio) : 1.0;
}

// A converter reading; `overflow` is set when the value lies beyond the range's reach.
std::int16_t toCounts(double value, double gene, bool& overflow) {
    // Example: 1.5 V at a gene of 0.001 V per count gives 1500 counts. The flag is only ever set,
    // never cleared, so one overflowing point marks the whole window.
    const double counts = std::round(value / gene);
    if (std::abs(counts) > AdcFullScale)
        overflow = true;
    // Counts beyond the converter's reach are flagged above but still sent, clamped to the int16
    // range.
    return static_cast<std::int16_t>(std::clamp(counts, -32767.0, 32767.0));
}

// Every field not set here starts at zero. That includes LockRangeSwitch, so a fresh instrument
// autoranges.
Instrument_SetDataType factorySettings(const InstrumentConfig& config) {
    Instrument_SetDataType settings{};
    settings.CT = 1;
    settings.PT = 1;
    settings.Trigger = 1;
    settings.LockRangeVolBand = 5;
    settings.LockRangeAmpBand = 5;
    settings.Crossover_Set = 3;
    settings.Crossover_Filter = 100;
    settings.MODEL = config.model;
    settings.TEMP = config.temperature;
    return settings;
}

} // namespace

Instrument::Instrument(const InstrumentConfig& config)
    : address_(config.address), baudCode_(config.baudCode), lineBaudRate_(config.lineBaudRate),
      settings_(factorySettings(config)), signal_(config.signal),
      settingsLocked_(config.settingsLocked), random_(config.seed) {
    // Checked with the same routine setSignal uses.
    validateSignal(signal_);
}

// A nonzero explicit line rate wins. Otherwise every code other than Baud19200 maps to 115200.
int Instrument::baudRate() const {
    if (lineBaudRate_ > 0)
        return lineBaudRate_;
    return baudCode_ == BusBaudCode::Baud19200 ? 19200 : 115200;
}

void Instrument::setSignal(const SignalConfig& signal) {
    validateSignal(signal);
    signal_ = signal;
}

std::vector<Frame> Instrument::answer(const Request& request, double now) {
    // Settling before dispatch charges the time up to `now` at the old state, so a write that
    // stops integration or changes StopTime affects only later time.
    settleIntegration(now);
    std::optional<Frame> frame;
    // The broadcast address is tested first, so a broadcast never reaches the read, write or
    // recording handlers.
    if (request.address == BroadcastAddress)
        frame = answerBroadcast(request);
    else if (request.address == address_) {
        switch (request.kind) {
        case RequestKind::Read:
            frame = answerRead(request, now);
            break;
        case RequestKind::Write:
            frame = answerWrite(request, now);
            break;
        case RequestKind::Recording:
            frame = answerRecording(request, now);
            break;
        }
    }
    // A request for another address, or one the handlers reject, yields an empty list rather than
    // an error frame.
    if (!frame)
        return {};
    return {std::move(*frame)};
}

// Keep-alive and pause answers carry the response speed like a read of 8002, so a
// master that shows every one-register answer as the speed shows the right one.
Frame Instrument::oneRegisterAnswer(std::uint8_t value) const {
    // The value goes in the low byte and the high byte is zero.
    const std::uint8_t payload[2] = {value, 0};
    return readAnswer(address_, payload);
}

std::optional<Frame> Instrument::answerRead(const Request& request, double now) {
    // Each register accepts exactly one count. A wrong count is silently unanswered.
    switch (request.reg) {
    case Register::Measurement:
        if (request.count != RegisterCount::Measurement)
            return std::nullopt;
        {
            // measure() advances the noise generator and settles integration, so two reads at the
            // same `now` differ when noise is on.
            const SamplingDataType measurement = measure(now);
            // Only the leading MeasurementPayloadBytes of the record are sent.
            return readAnswer(address_, bytesOf(measurement).first(MeasurementPayloadBytes));
        }
    case Register::Settings:
        if (request.count != RegisterCount::SettingsRead)
            return std::nullopt;
        return readAnswer(address_, bytesOf(settings_).first(SettingsReadBytes));
    case Register::AngleCalibration:
        if (request.count != RegisterCount::FloatValue)
            return std::nullopt;
        // The stored float is sent as its four raw bytes.
        return readAnswer(address_, bytesOf(calibration_.angle));
    case Register::ResponseSpeed:
    case Register::PauseNotice:
        if (request.count != RegisterCount::OneRegister)
            return std::nullopt;
        return oneRegisterAnswer(responseSpeed_);
    case Register::KeepAlive:
        // Two counts are served here: the after-file form gets the two-byte answer, and the plain
        // keep-alive gets four bytes with the speed in the first.
        if (request.count == RegisterCount::KeepAliveAfterFile)
            return oneRegisterAnswer(responseSpeed_);
        if (request.count == RegisterCount::KeepAlive) {
            const std::uint8_t payload[4] = {responseSpeed_, 0, 0, 0};
            return readAnswer(address_, payload);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Address 0 reaches the single instrument on the line whatever its own address; only
// the bus settings are served there.
std::optional<Frame> Instrument::answerBroadcast(const Request& request) {
    // Reads and writes of any other register at address 0 get no answer.
    if (request.reg != Register::BusSettings || request.count != RegisterCount::OneRegister)
        return std::nullopt;
    if (request.kind == RequestKind::Read) {
        // The broadcast read reports the instrument's real address and baud code, which lets a
        // master discover them.
        const std::uint8_t payload[2] = {address_, static_cast<std::uint8_t>(baudCode_)};
        return readAnswer(BroadcastAddress, payload);
    }
    if (request.kind != RequestKind::Write || request.data.size() != 2)
        return std::nullopt;
    const std::uint8_t newAddress = request.data[0];
    const std::uint8_t newCode = request.data[1];
    // The broadcast address cannot become the instrument's own address, and codes above Baud115200
    // are refused with no answer.
    if (newAddress == BroadcastAddress || newCode > std::uint8_t(BusBaudCode::Baud115200))
        return std::nullopt;
    Frame acknowledge = writeAcknowledge(BroadcastAddress, request.reg, request.count);
    // The acknowledgement still leaves under the old settings.
    address_ = newAddress;
    baudCode_ = static_cast<BusBaudCode>(newCode);
    // Clearing the override makes baudRate() follow the new code from now on.
    lineBaudRate_ = 0;
    return acknowledge;
}

std::optional<Frame> Instrument::answerWrite(const Request& request, double now) {
    const std::size_t bytes = request.data.size();
    // The count must equal half the data length. For example, four data bytes need a count of 2.
    if (request.count != bytes / 2)
        return std::nullopt;
    bool applied = false;
    if (request.reg == Register::Settings) {
        if (bytes != SettingsWriteBytes)
            return std::nullopt;
        // While locked, the write is still acknowledged.
        if (!settingsLocked_)
            std::memcpy(&settings_, request.data.data(), SettingsWriteBytes);
        applied = true;
    } else if (bytes == 2) {
        applied = applyOneRegisterWrite(request.reg, littleEndian16(request.data), now);
    } else if (bytes == 4) {
        float value;
        std::memcpy(&value, request.data.data(), sizeof value);
        applied = applyFloatWrite(request.reg, value, now);
    }
    if (!applied)
        return std::nullopt;
    // The acknowledgement echoes the register and count.
    return writeAcknowledge(address_, request.reg, request.count);
}

// Returns false for a register or value the instrument does not know. Calibration
// writes while locked are acknowledged and have no effect.
bool Instrument::applyOneRegisterWrite(std::uint16_t reg, std::uint16_t value, double now) {
    switch (reg) {
    case Register::IntegrationDeferred:
    case Register::IntegrationImmediate:
        // The deferred and immediate integration registers are handled identically here.
        if (value < std::uint16_t(IntegrationCommand::Start) ||
            value > std::uint16_t(IntegrationCommand::Clear))
            return false;
        applyIntegrationCommand(value);
        return true;
    case Register::ResponseSpeed:
        if (value >= ResponseSpeedCount)
            return false;
        responseSpeed_ = static_cast<std::uint8_t>(value);
        return true;
    case Register::CalibrationLock:
        // Any value other than the unlock code locks again. Writes to this register are always
        // acknowledged.
        unlocked_ = value == CalibrationUnlockCode;
        return true;
    case Register::RangeDelayCalibration:
        // The range check comes before the lock test, so an out-of-range value goes unanswered
        // whether locked or not.
        if (value > std::uint16_t(RangeDelayCommand::Calibrate))
            return false;
        if (unlocked_)
            calibration_.rangeDelay = value;
        return true;
    case Register::CurrentZeroAdjust: {
        const auto command = static_cast<CurrentZeroCommand>(value);
        // An unknown command is refused before the lock test, as above.
        if (command != CurrentZeroCommand::SetZero && command != CurrentZeroCommand::ZeroUp &&
            command != CurrentZeroCommand::ZeroDown)
            return false;
        if (!unlocked_)
            return true;
        if (command == CurrentZeroCommand::ZeroUp)
            ++calibration_.currentZeroCounts;
        else if (command == CurrentZeroCommand::ZeroDown)
            --calibration_.currentZeroCounts;
        else {
            // SetZero takes a noiseless reading at `now` and removes its DC in counts. For
            // example, I_DC 0.02 with IGene 0.001 subtracts 20 counts.
            const SamplingDataType reading = sampleWindow(startAngle(now), false);
            calibration_.currentZeroCounts -=
                static_cast<int>(std::lround(double(reading.I_DC) / double(reading.IGene)));
        }
        return true;
    }
    default:
        return false;
    }
}

// A reference value tells the instrument what it should read now; the gain is corrected
// so that it does.
bool Instrument::applyFloatWrite(std::uint16_t reg, float value, double now) {
    // Only these three registers take a float write. Any other four-byte write goes unanswered.
    if (reg != Register::VoltageCalibration && reg != Register::CurrentCalibration &&
        reg != Register::AngleCalibration)
        return false;
    if (!unlocked_)
        return true;
    if (reg == Register::AngleCalibration) {
        calibration_.angle = value;
        return true;
    }
    // The reading is noiseless, so the correction depends only on the signal and the present gain.
    const SamplingDataType reading = sampleWindow(startAngle(now), false);
    const bool voltage = reg == Register::VoltageCalibration;
    const double measured = double(voltage ? reading.U_rms : reading.I_rms);
    // Example: reference 230 V against a measured 220 V multiplies the voltage gain by about
    // 1.045. Corrections compound across writes.
    const double correction = double(value) / measured;
    // With no signal (measured 0), or a zero or negative reference, the gain is left unchanged but
    // the write is still acknowledged.
    if (measured > 0 && std::isfinite(correction) && correction > 0)
        (voltage ? calibration_.voltageGain : calibration_.currentGain) *= correction;
    return true;
}

void Instrument::applyIntegrationCommand(std::uint16_t value) {
    switch (static_cast<IntegrationCommand>(value)) {
    case IntegrationCommand::Start:
        integration_.running = true;
        break;
    case IntegrationCommand::Stop:
        integration_.running = false;
        break;
    case IntegrationCommand::Clear:
        // Clear resets the totals only. A running integration keeps running from zero.
        integration_.seconds = integration_.ampereHours = integration_.wattHours = 0;
        break;
    }
}

// Integrates the present load from the last settling up to `now`, stopping at StopTime.
void Instrument::settleIntegration(double now) {
    // Time running backwards counts as no elapsed time, and settledAt never moves back.
    double elapsed = std::max(0.0, now - integration_.settledAt);
    integration_.settledAt = std::max(integration_.settledAt, now);
    if (!integration_.running || elapsed == 0)
        return;
    const std::uint32_t stopTime = settings_.StopTime;
    // StopTime 0 means no limit. Example: 95 s integrated, 10 s elapsed and StopTime 100 count
    // only 5 s, then integration stops.
    if (stopTime != 0 && integration_.seconds + elapsed >= stopTime) {
        elapsed = std::max(0.0, stopTime - integration_.seconds);
        integration_.running = false;
    }
    // The whole elapsed span is charged at the load present when settling happens, taken noiseless
    // at angle 0.
    const SamplingDataType load = sampleWindow(0, false);
    integration_.seconds += elapsed;
    // Ampere-seconds and watt-seconds divided by 3600 give Ah and Wh.
    integration_.ampereHours += double(load.I_rms) * elapsed / 3600;
    integration_.wattHours += double(load.ActivePower) * elapsed / 3600;
}

Instrument::Ranges Instrument::rangesInUse() const {
    const auto voltageList = voltageRanges();
    const auto currentList = currentRanges(settings_.MODEL);
    Ranges ranges;
    // A nonzero LockRangeSwitch uses the stored bands. Otherwise the range follows the signal's
    // peak after calibration gain.
    if (settings_.LockRangeSwitch != 0) {
        ranges.voltage = manualRange(voltageList, settings_.LockRangeVolBand);
        ranges.current = manualRange(currentList, settings_.LockRangeAmpBand);
    } else {
        ranges.voltage =
            autoRange(voltageList, peakMagnitude(signal_.voltage) * calibration_.voltageGain);
        ranges.current =
            autoRange(currentList, peakMagnitude(signal_.current) * calibration_.currentGain);
    }
    // The gene is taken at the converter, before PT and CT are applied.
    ranges.voltageGene = geneOf(voltageList[ranges.voltage]);
    ranges.currentGene = geneOf(currentList[ranges.current]);
    return ranges;
}

// Where the window starts on the voltage fundamental: at the trigger channel's rising
// zero crossing, or wherever the signal happens to be when no trigger applies.
double Instrument::startAngle(double now) const {
    const double lag = signal_.currentLagDegrees * std::numbers::pi / 180;
    const bool edgeFound = signal_.frequency >= HighPassTriggerFrequency;
    // Sources 1 and 3 always trigger, on the voltage and on the lagged current respectively.
    // Sources 2 and 4 need a frequency of at least 40 Hz. Any other source, or a missed edge,
    // falls through to free running.
    switch (settings_.Trigger) {
    case 1:
        return 0;
    case 2:
        if (edgeFound)
            return 0;
        break;
    case 3:
        return lag;
    case 4:
        if (edgeFound)
            return lag;
        break;
    default:
        break;
    }
    // Free running puts the window wherever the fundamental is at `now`. At 50 Hz and now = 0.013
    // s that is 0.65 of a turn, about 4.08 rad.
    return std::fmod(TwoPi * signal_.frequency * now, TwoPi);
}

double Instrument::noise(const ChannelSignal& channel) {
    // The standard deviation is noisePercent of the channel's rms: 1 % of 220 V gives σ = 2.2 V.
    // Every call advances the shared generator, so measurements and recordings change each other's
    // noise.
    return gaussian_(random_) * signal_.noisePercent / 100 * channel.rms;
}

SamplingDataType Instrument::sampleWindow(double angle, bool withNoise) {
    const Ranges ranges = rangesInUse();
    const double lag = signal_.currentLagDegrees * std::numbers::pi / 180;
    SamplingDataType record{};
    bool voltageOverflow = false;
    bool currentOverflow = false;
    for (std::size_t k = 0; k < PointsPerAnswer; ++k) {
        // PointsPerAnswer spans two periods, so point k lies k/256 of a period past the start
        // angle.
        const double at = angle + TwoPi * double(k) / PointsPerPeriod;
        double u = instantaneousValue(signal_.voltage, at);
        // The current is evaluated lag radians earlier, so a positive lag delays it behind the
        // voltage.
        double i = instantaneousValue(signal_.current, at - lag);
        if (withNoise) {
            u += noise(signal_.voltage);
            i += noise(signal_.current);
        }
        record.u_Sampling[k] =
            toCounts(u * calibration_.voltageGain, ranges.voltageGene, voltageOverflow);
        // The zero offset is added after conversion and the sum clamped again. Overflow is judged
        // on the signal alone, without the offset.
        record.i_Sampling[k] = static_cast<std::int16_t>(
            std::clamp(toCounts(i * calibration_.currentGain, ranges.currentGene, currentOverflow) +
                           calibration_.currentZeroCounts,
                       -32767, 32767));
    }
    // Scaling the genes by PT and CT puts all derived readings on the primary side.
    const double uGene = ranges.voltageGene * usableRatio(settings_.PT);
    const double iGene = ranges.currentGene * usableRatio(settings_.CT);
    const ChannelReadings u = readChannel(record.u_Sampling, PointsPerPeriod, uGene);
    const ChannelReadings i = readChannel(record.i_Sampling, PointsPerPeriod, iGene);
    const PowerReadings power = readPower(record.u_Sampling, record.i_Sampling, uGene, iGene, u, i);
    const bool thdR = settings_.ThdArithmetic != 0;

    // Only the fundamentals' rms counts as presence. With both at zero the frequency reads 0 even
    // when a DC offset is set.
    const bool signalPresent = signal_.voltage.rms > 0 || signal_.current.rms > 0;
    record.U_rms = float(u.rms);
    record.U_peak = float(u.peak);
    record.U_DC = float(u.dc);
    record.U_Frequency = signalPresent ? float(signal_.frequency) : 0;
    record.U_CrestFactor = float(u.crestFactor);
    record.U_thdF = float(thdR ? u.thdR : u.thdF);
    record.I_rms = float(i.rms);
    record.I_peak = float(i.peak);
    record.I_DC = float(i.dc);
    record.I_Phase = float(power.phaseDegrees);
    record.I_CrestFactor = float(i.crestFactor);
    record.I_thdF = float(thdR ? i.thdR : i.thdF);
    record.ActivePower = float(power.active);
    record.ApparentPower = float(power.apparent);
    record.ReactivePower = float(power.reactive);
    record.PF = float(power.powerFactor);
    record.Z = float(power.impedance);
    record.U_Range = static_cast<std::uint8_t>(ranges.voltage);
    record.I_Range = static_cast<std::uint8_t>(ranges.current);
    record.Trigger = settings_.Trigger;
    // Bit 0x01 marks voltage overflow, 0x02 current overflow, and 0x80 that arithmetic THD was
    // chosen.
    record.Error_code = static_cast<std::uint8_t>((voltageOverflow ? 0x01 : 0) |
                                                  (currentOverflow ? 0x02 : 0) | (thdR ? 0x80 : 0));
    record.SamplingNumber = PointsPerAnswer;
    record.N = PointsPerPeriod;
    record.UGene = float(uGene);
    record.IGene = float(iGene);
    return record;
}

SamplingDataType Instrument::measure(double now) {
    // When called from answer(), this second settle adds nothing, because the time has already
    // been settled.
    settleIntegration(now);
    SamplingDataType record = sampleWindow(startAngle(now), true);
    record.AH = float(integration_.ampereHours);
    record.WH = float(integration_.wattHours);
    record.dTime = static_cast<std::uint32_t>(integration_.seconds);
    // Wh·3600 over seconds gives watts: 1 Wh over 3600 s reports 1 W.
    record.Average_Power = integration_.seconds > 0
                               ? float(integration_.wattHours * 3600 / integration_.seconds)
                               : 0.0f;
    return record;
}

// The all-zero request stops a recording and is not answered; a new request restarts it.
std::optional<Frame> Instrument::answerRecording(const Request& request, double now) {
    if (request.pointsPerCycle == 0 && request.length == 0) {
        recording_.active = false;
        return std::nullopt;
    }
    const auto& allowed = RecordingPointsPerCycle;
    // The points per cycle must be one of the allowed values and the length nonzero. Otherwise the
    // request gets no answer and any running recording is left as it was.
    if (std::find(std::begin(allowed), std::end(allowed), request.pointsPerCycle) ==
            std::end(allowed) ||
        request.length == 0)
        return std::nullopt;

    const auto voltageList = recordingVoltageRanges();
    const auto currentList = recordingCurrentRanges(settings_.MODEL);
    recording_.active = true;
    recording_.start = now;
    // Pacing is per 50 Hz cycle: 64 points per cycle would give 3200 samples per second.
    recording_.rate = request.pointsPerCycle * RecordingCyclesPerSecond;
    // The length is rounded up to whole packets, so one sample beyond a whole number of packets
    // adds a full packet.
    recording_.packets =
        static_cast<std::uint32_t>((request.length + PacketSamples - 1) / PacketSamples);
    recording_.sent = 0;
    // Recording ranges come from the request's bands and are not autoranged.
    recording_.voltageGene = geneOf(voltageList[manualRange(voltageList, request.voltageRange)]);
    recording_.currentGene = geneOf(currentList[manualRange(currentList, request.currentRange)]);
    // The start angle is fixed once, so every packet continues the same waveform.
    recording_.startAngle = startAngle(now);

    RecordHeaderType header{};
    header.LWtemp = request.length;
    header.BTemp[0] = static_cast<std::uint8_t>(request.pointsPerCycle);
    header.BTemp[1] = request.voltageRange;
    header.BTemp[2] = request.currentRange;
    header.Ftemp1 = float(recording_.rate);
    // The header's genes include PT and CT, while the packets carry counts at the converter genes.
    header.U1Gene = float(recording_.voltageGene * usableRatio(settings_.PT));
    header.I1Gene = float(recording_.currentGene * usableRatio(settings_.CT));
    return readAnswer(address_, bytesOf(header));
}

std::optional<double> Instrument::nextPacketDue() const {
    if (!recording_.active)
        return std::nullopt;
    // A packet is due when its last sample has been taken: packet n (0-based) at start +
    // (n+1)·PacketSamples/rate.
    return recording_.start + double(recording_.sent + 1) * PacketSamples / recording_.rate;
}

std::vector<Frame> Instrument::duePackets(double now) {
    std::vector<Frame> packets;
    // A late call catches up on every overdue packet in one batch. After the last packet the
    // recording ends, so nextPacketDue is empty and the loop stops.
    for (auto due = nextPacketDue(); due && *due <= now; due = nextPacketDue()) {
        packets.push_back(recordingPacket(recording_.sent));
        if (++recording_.sent == recording_.packets)
            recording_.active = false;
    }
    return packets;
}

Frame Instrument::recordingPacket(std::uint32_t index) {
    RecordInstrumentDataType packet{};
    packet.PackNumber = index;
    // The time stamp is the packet's first sample, measured from the start of the recording.
    packet.Time_Stamp = float(double(index) * PacketSamples / recording_.rate);
    const double lag = signal_.currentLagDegrees * std::numbers::pi / 180;
    const double anglePerSample = TwoPi * signal_.frequency / recording_.rate;
    bool overflow = false;
    for (std::size_t k = 0; k < PacketSamples; ++k) {
        // The absolute sample index keeps the phase continuous across packet boundaries. Noise is
        // always added in recordings.
        const double sample = double(index) * PacketSamples + double(k);
        const double at = std::fmod(recording_.startAngle + anglePerSample * sample, TwoPi);
        const double u = instantaneousValue(signal_.voltage, at) + noise(signal_.voltage);
        const double i = instantaneousValue(signal_.current, at - lag) + noise(signal_.current);
        packet.u1_Sampling[k] =
            toCounts(u * calibration_.voltageGain, recording_.voltageGene, overflow);
        packet.i1_Sampling[k] =
            toCounts(i * calibration_.currentGain, recording_.currentGene, overflow);
    }
    return readAnswer(address_, bytesOf(packet));
}
