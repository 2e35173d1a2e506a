/*
 * Runs the work on a thread of its own while a local event loop keeps the window's thread
 * responsive. A 50 ms timer passes the latest count to the progress callback and quits the loop
 * once the worker marks its end.
 */
#include "vcl/background_work.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

namespace {
constexpr int ProgressInterval = 50;
}

void runInBackground(const std::function<void(const ReportProgress& report)>& work,
                     const ReportProgress& showProgress) {
    std::atomic<std::size_t> done{0};
    std::atomic<bool> ended{false};
    std::exception_ptr failure;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(ProgressInterval);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        showProgress(done.load());
        if (ended.load())
            loop.quit();
    });
    ticker.start();
    std::thread worker([&] {
        try {
            work([&](std::size_t count) { done.store(count); });
        } catch (...) {
            failure = std::current_exception();
        }
        ended.store(true);
    });
    // Also ends when the application quits meanwhile; the work is waited for all the same.
    loop.exec();
    // join makes the worker's last count and any caught exception visible here before they are
    // read.
    worker.join();
    showProgress(done.load());
    if (failure)
        std::rethrow_exception(failure);
}
