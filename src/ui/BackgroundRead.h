// Reading done on a worker thread while start-up goes on, with a busy window and the wait cursor if it takes long.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// How long the wait for a read may last before the indicator shows: shorter waits show nothing at all.
inline constexpr std::chrono::milliseconds ReadingIndicatorDelay{400};

// The work starts on a worker thread when the object is made; finish() waits for it. Meanwhile the thread of the
// windows may build windows, but must leave alone whatever the work uses (the name collator among it): the work
// must not touch any window. Destroying the object waits for the work too.
class BackgroundRead {
public:
    explicit BackgroundRead(std::function<void()> work);
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    // Returns when the work has ended, throwing here what it threw. When the wait lasts longer than delay, a window
    // titled with the application title says "Reading <what>...", with a busy bar and the wait cursor, until the
    // work ends; meanwhile only that window is drawn and nothing the operator types or clicks reaches the program.
    // Before delay has passed no event is handled, so a quick read changes nothing about how start-up runs.
    void finish(const QString& what, std::chrono::milliseconds delay);

private:
    bool done();

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::exception_ptr m_failure;
    QObject m_wakeUp;                   // on the windows' thread: the end of the work is posted to it
    class QEventLoop* m_loop = nullptr; // the indicator's loop while it runs
    std::thread m_worker;               // last: it starts once the members above exist
};

// Starts work and finishes it at once: for work that has nothing to overlap with.
void runWithReadingIndicator(const QString& what, std::chrono::milliseconds delay, std::function<void()> work);
