// Whole-file reads and crash-safe whole-file writes of 8-bit text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Longest file read as a report, mapping file or profile file: far above any real one (a report of a million
// components is about 39 MB), yet small enough that an endless or absurd file cannot take the machine's memory.
constexpr size_t MaxInputFileSize = size_t{64} << 20;

// How a whole-file read ended.
enum class ReadOutcome {
    whole,      // every byte of the file is in the bytes
    missing,    // nothing at the path
    cannotOpen, // it exists but cannot be opened, or it is a folder
    notRegular, // a device, FIFO or socket: it may never end, so it is not read
    tooLarge,   // more than the limit, when opened or while it was read (a file that grows)
    readFailed, // a read failed part-way; the bytes hold what came before the failure
};

struct FileContents {
    ReadOutcome outcome = ReadOutcome::whole;
    std::string bytes;
    std::string reason; // why it was not read whole: the system's text or ours; empty when whole
};

// Reads a regular file of at most limit bytes. Never blocks on a FIFO and never reads a device.
FileContents readInputFile(const std::string& path, size_t limit = MaxInputFileSize);

// True when the file exists without any write permission bit, or its folder has none.
// Checked by mode bits so that a read-only file is refused even for root, as operators expect.
bool isWriteProtected(const std::string& path);

// Messages name the file by its full path (fullPath in Paths.h); the file itself is opened by the path as given.

// Reads the whole file (as readInputFile). Throws Error "Cannot open file "<full path>". <reason>" when it cannot.
std::string readWholeFile(const std::string& path);

// Reads the whole file (as readInputFile), or nothing when it is missing. Throws Error when it exists but
// cannot be read whole.
std::optional<std::string> readFileIfExists(const std::string& path);

// Replaces the file's contents through a temporary file in the same folder and a rename, so the
// old file stays whole when anything fails. A link is followed and stays a link. The contents are on disk
// when it returns.
// Throws Error "Cannot create file "<full path>". <reason>" on failure.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// Throws Error "<what> "<full path>". <reason>", the path and the reason as locale pieces (DisplayText).
[[noreturn]] void throwFileError(const char* what, const std::string& path, const std::string& reason);

// The system's text for an errno value, e.g. "Permission denied".
std::string systemErrorText(int error);

// A fault that the file layer plays instead of the system's answer, so that tests can show what a full disk or a
// failing device does to every save.
struct WriteFault {
    size_t afterBytes = 0; // bytes the writes take before the fault; a write that would pass them is cut short
    int error = 0;         // the errno of the failing call, e.g. ENOSPC or EIO
    bool atSync = false;   // every byte is taken and the flush to disk fails instead
};

// Arms the fault for the writes that follow, with the byte count starting at 0 and running across files. It
// fires once, at the first write (or flush) that reaches afterBytes, and is then gone; std::nullopt disarms it.
void injectWriteFault(std::optional<WriteFault> fault);
