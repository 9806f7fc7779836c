// Work shared out over this thread and one more, for the few steps that handle a large report.
#pragma once

#include <exception>
#include <system_error>
#include <thread>

// Runs work(0) on this thread and work(1) on a second one, and returns when both have ended; what either
// throws is thrown here (the first one's when both throw). Without a second thread (none can be started)
// both run here, one after the other. The two calls must not touch the same data unguarded.
template <typename Work> void runOnTwoThreads(Work&& work) {
    std::exception_ptr helperFailure;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                work(1);
            } catch (...) {
                helperFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        work(0);
        work(1);
        return;
    }
    try {
        work(0);
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (helperFailure) {
        std::rethrow_exception(helperFailure);
    }
}
