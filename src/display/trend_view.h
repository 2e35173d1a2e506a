#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/language.h"
#include "base/quantities.h"
#include "display/canvas.h"
#include "display/display_control.h"
#include "display/view_geometry.h"
#include "log/trend_table.h"

// The trend view: up to four quantities of a measurement log against wall-clock time, each
// in its own colour with its own value axis, the local time under the plot, a legend with
// each trace's least, greatest and mean value over the time shown, and a cursor reading
// every trace at the time under the pointer. It draws one line per pixel column from the
// least to the greatest value in it, so a day of rows draws as fast as a minute; a link
// loss breaks the traces.

inline constexpr std::size_t TrendTraceCount = 4;
using TrendTraces = std::array<std::optional<Quantity>, TrendTraceCount>;

// The start state of the page: voltage, current and active power.
inline constexpr TrendTraces DefaultTrendTraces{Quantity::VoltageRms, Quantity::CurrentRms,
                                                Quantity::ActivePower, std::nullopt};

// Milliseconds since 1970-01-01 UTC, from `from` up to `to`.
struct TrendTimes {
    std::int64_t from = 0;
    std::int64_t to = 0;

    std::int64_t length() const { return to - from; }
};

// The stretch of time shown. Following, it is the whole log, growing with each row (at
// least a minute from the first row on); a zoom or a scroll chooses a stretch of its own
// until follow() is called again.
class TrendWindow {
public:
    static constexpr std::int64_t MinimumLength = 10'000;
    static constexpr std::int64_t FollowedLength = 60'000;

    TrendTimes shown(const TrendTable& table) const;
    bool following() const { return following_; }
    void follow() { following_ = true; }
    // The stretch shown made `factor` times as long (below 1 zooms in), keeping the time at
    // `at` (0 the left edge, 1 the right) where it is; never shorter than MinimumLength nor
    // longer than the whole log.
    void zoom(const TrendTable& table, double at, double factor);
    // The stretch shown moved by `fraction` of its length, later for a positive one, kept
    // within the log.
    void scroll(const TrendTable& table, double fraction);

private:
    TrendTimes keptInLog(const TrendTable& table, TrendTimes times) const;

    bool following_ = true;
    TrendTimes chosen_;
};

// What one redraw shows.
struct TrendScene {
    const TrendTable& table;
    TrendTimes times;
    TrendTraces traces;
    Language language = Language::English;
    // The cursor's x on the canvas; none while the pointer is off the view.
    std::optional<int> cursorX;
};

// The colour of trace `slot`: the voltage, current and power colours of the views, then one
// of its own.
std::uint32_t trendTraceColor(const DisplayControlType& control, std::size_t slot);

// Draws the scene in `box` and gives the plot's rectangle inside it, where times run from
// the left edge to the right one.
ViewRect DisplayTrend(Canvas& canvas, const ViewRect& box, const DisplayControlType& control,
                      const TrendScene& scene);

// The time at canvas x of a plot showing `times`.
std::int64_t trendTimeAt(const ViewRect& plot, const TrendTimes& times, int x);

// "12:30", "12:30:15" or "12-13": a clock label of the local time, as precise as ticks
// `step` milliseconds apart need.
std::string trendClockLabel(std::int64_t time, std::int64_t step);
// "2026-12-13": the local date.
std::string trendDateLabel(std::int64_t time);
// The tick step, from 1 s to a week, that keeps labels at least `minimumGap` pixels apart
// on a plot `width` pixels wide showing `length` milliseconds.
std::int64_t trendTimeStep(std::int64_t length, int width, int minimumGap);
