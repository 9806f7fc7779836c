// The journal file "VarloXfer.journal": one JSON line per event, appended and chained by SHA-256, never rewritten.
#pragma once

#include "journal/Journal.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class Operator;

inline constexpr const char* JournalFileBaseName = "VarloXfer.journal";

class JournalFile : public Journal {
public:
    using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The journal at path; nothing is opened until the first event. Host and operating-system user are taken
    // once, here.
    explicit JournalFile(std::string path);

    // Where the one log line about a journal that cannot be written goes; none: the status alone tells.
    void setReporter(Operator* reporter) { m_reporter = reporter; }

    // Appends the event as one line: the time with its UTC offset, the kind, host, operating-system user and
    // program user, the event's fields and "prev", the SHA-256 of the line before. Each event opens the file
    // for appending, takes a lock against another instance of the program, reads the last line (from the
    // end, a piece at a time), writes the whole line with one write, and syncs it to the disk before it
    // returns. A failure is counted and shown on the status; the first one of the run also gets one log line.
    void record(const JournalEvent& event) override;
    // Keeps the event, stamped with the time of this call, and appends it before the next event, at
    // writePending() or when the journal closes, whichever comes first: start-up's own entry can wait until the
    // window is on the screen and still comes first, with the time it happened.
    void recordLater(const JournalEvent& event);
    // Appends the kept event, if any, as record() does.
    void writePending();
    ~JournalFile() override;

    const std::string& path() const { return m_path; }
    // True after an event could not be written, until one is written again.
    bool failing() const { return m_failing; }
    // The reason of the last failure; empty when there was none.
    const std::string& lastError() const { return m_lastError; }
    // Events of this run that are not in the journal.
    size_t unwrittenCount() const { return m_unwritten; }
    size_t writtenCount() const { return m_written; }

    // The line of the last failure for the log, e.g. "Could not write to the journal /x/VarloXfer.journal:
    // Permission denied".
    std::string failureLogLine() const;

    // Test seams: the write call and the clock.
    void setWriteFunction(WriteFunction write) { m_write = std::move(write); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // ISO 8601 local time with milliseconds and the UTC offset, e.g. "2026-03-01T14:05:09.250+01:00".
    static std::string timestamp(std::chrono::system_clock::time_point when);

private:
    // Writes the line, stamped with when, or throws Error with the reason.
    void append(const JournalEvent& event, std::chrono::system_clock::time_point when);
    void recordAt(const JournalEvent& event, std::chrono::system_clock::time_point when);

    std::string m_path;
    std::string m_host;
    std::string m_osUser;
    Operator* m_reporter = nullptr;
    WriteFunction m_write;
    Clock m_clock;
    std::optional<std::pair<JournalEvent, std::chrono::system_clock::time_point>> m_pending;
    bool m_failing = false;
    bool m_reported = false;
    std::string m_lastError;
    size_t m_unwritten = 0;
    size_t m_written = 0;
};
