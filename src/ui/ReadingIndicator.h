// A small window with a busy bar and the wait cursor while start-up reads a large report.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

// How long a read may take before the indicator shows: shorter reads show nothing at all.
inline constexpr std::chrono::milliseconds ReadingIndicatorDelay{400};

// Runs work on a worker thread and returns when it has ended, throwing here what it threw. When it takes longer than
// delay, a window titled with the application title says "Reading <what>...", with a busy bar and the wait cursor,
// until the work ends; meanwhile only that window is drawn, and nothing the operator types or clicks reaches the
// program. Until delay has passed no event is handled, so a quick read changes nothing about how start-up runs.
// work must not touch any window.
void runWithReadingIndicator(const QString& what, std::chrono::milliseconds delay, const std::function<void()>& work);
