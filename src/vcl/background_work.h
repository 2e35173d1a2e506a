#pragma once

#include <cstddef>
#include <functional>

// Long work off the window's thread while the window goes on: its events are handled, its
// timers run and it repaints. `work` runs on a thread of its own and may call `report`
// with a count of what it has done; `showProgress` is called here with the latest count
// about every 50 ms and once at the end. Returns when the work has ended; an exception
// the work threw is thrown again here.
using ReportProgress = std::function<void(std::size_t done)>;
void runInBackground(const std::function<void(const ReportProgress& report)>& work,
                     const ReportProgress& showProgress);
