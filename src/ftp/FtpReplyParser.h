// The FTP reply grammar on plain bytes: where a reply ends, how it splits into code and text, what a refusal says.
#pragma once

#include "ftp/FtpReply.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Assembles one reply from the lines of a control connection as they arrive. It needs no socket, so a table test
// or a fuzz target can feed it any bytes.
class FtpReplyParser {
public:
    // maxReplyLength bounds the bytes of all lines of one multi-line reply together (each line trimmed), so that a
    // server that never ends a reply cannot fill memory; 0 means no limit.
    explicit FtpReplyParser(size_t maxReplyLength = 0) : m_maxReplyLength(maxReplyLength) {}

    // Takes the next line as the connection read it, without its LF and the CR before it. Returns the reply once
    // this line completes it, and nothing while the reply needs more lines; after a complete reply the next line
    // starts a new one. A line of only blanks and control characters is skipped wherever it comes. Throws
    // LineTooLong when a multi-line reply grows past the bound; the parser then starts afresh.
    std::optional<FtpReply> feed(std::string_view line);

    // True while a multi-line reply has begun and not ended.
    bool inReply() const { return !m_lines.empty(); }

private:
    void reset();

    size_t m_maxReplyLength;
    std::vector<std::string> m_lines; // trimmed lines of the reply so far
    size_t m_length = 0;              // their bytes together
};

// True when a reply's first line (trimmed) opens a multi-line reply: longer than three characters, the fourth "-".
bool opensMultiLineReply(std::string_view firstLine);

// True when the line (trimmed, not empty) is the last of the multi-line reply that firstLine opened: shorter than
// four characters, or beginning with the first line's three characters and a blank, letter case ignored.
bool endsMultiLineReply(std::string_view line, std::string_view firstLine);

// The reply made of these lines (trimmed, none empty, at least one). The code text is the first line's first four
// characters, trimmed, without a fourth character "-"; the code is its decimal value, 0 when it is none. Every line
// gives one text line: itself without its first four characters.
FtpReply parseFtpReply(const std::vector<std::string>& lines);

// The message of a reply whose code the caller does not accept: its text lines, each followed by CR LF.
std::string rejectionMessage(const FtpReply& reply);
