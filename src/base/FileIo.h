// Whole-file reads and crash-safe whole-file writes of 8-bit text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// True when the file exists without any write permission bit, or its folder has none.
// Checked by mode bits so that a read-only file is refused even for root, as operators expect.
bool isWriteProtected(const std::string& path);

// Reads the whole file. Throws Error "Cannot open file "<path>". <reason>" when it cannot.
std::string readWholeFile(const std::string& path);

// Reads the whole file, or nothing when it is missing. Throws Error when it exists but cannot be read.
std::optional<std::string> readFileIfExists(const std::string& path);

// Replaces the file's contents through a temporary file in the same folder and a rename, so the
// old file stays whole when anything fails. A link is followed and stays a link. The contents are on disk
// when it returns.
// Throws Error "Cannot create file "<path>". <reason>" on failure.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The system's text for an errno value, e.g. "Permission denied".
std::string systemErrorText(int error);
