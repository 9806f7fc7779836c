/*
 * Turns the lines of a control connection into FTP replies. feed() trims each line and collects
 * the lines of one reply until the first line alone, or a later end line, closes it, then hands
 * them to parseFtpReply, which splits off the code and the text. The collected lines and their
 * total length are the parser's only state. reset() clears both after every complete reply and
 * before LineTooLong is thrown, so each reply starts from an empty list. rejectionMessage turns a
 * parsed reply back into the text the operator sees.
 */
#include "ftp/FtpReplyParser.h"

#include "base/Text.h"
#include "ftp/FtpErrors.h"

#include <utility>

namespace {

// At most four characters reach here, so the value always fits.
int codeValue(std::string_view codeText) {
    if (codeText.empty()) {
        return 0;
    }
    int value = 0;
    for (char c : codeText) {
        // Any non-digit makes the whole code 0, so "2x0" gives 0, not 2.
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

bool opensMultiLineReply(std::string_view firstLine) {
    return firstLine.size() > 3 && firstLine[3] == '-';
}

bool endsMultiLineReply(std::string_view line, std::string_view firstLine) {
    // Any line shorter than four characters ends the reply, whatever it says.
    if (line.size() < 4) {
        return true;
    }
    return equalIgnoringAsciiCase(line.substr(0, 3), firstLine.substr(0, 3)) && line[3] == ' ';
}

FtpReply parseFtpReply(const std::vector<std::string>& lines) {
    FtpReply reply;
    reply.codeText = trimControls(std::string_view(lines.front()).substr(0, 4));
    // A multi-line first line such as "230-Welcome" gives "230-" here; the dash is dropped, so
    // codeText is "230" and the code is 230.
    if (reply.codeText.size() == 4 && reply.codeText[3] == '-') {
        reply.codeText.pop_back();
    }
    reply.code = codeValue(reply.codeText);
    for (const std::string& line : lines) {
        reply.text.push_back(line.size() > 4 ? line.substr(4) : std::string());
    }
    return reply;
}

std::string rejectionMessage(const FtpReply& reply) {
    std::string message;
    for (const std::string& line : reply.text) {
        message.append(line).append("\r\n");
    }
    return message;
}

std::optional<FtpReply> FtpReplyParser::feed(std::string_view line) {
    std::string trimmed = trimControls(line);
    if (trimmed.empty()) {
        return std::nullopt; // blank lines between and inside replies carry nothing
    }
    if (m_lines.empty()) {
        m_lines.push_back(std::move(trimmed));
        m_length = m_lines.front().size();
        if (opensMultiLineReply(m_lines.front())) {
            return std::nullopt;
        }
    } else {
        m_length += trimmed.size();
        // The first line's length seeds the sum, and each continuation line is added to it before
        // it is kept, so the line that crosses the bound is never stored.
        if (m_maxReplyLength > 0 && m_length > m_maxReplyLength) {
            reset();
            throw LineTooLong();
        }
        m_lines.push_back(std::move(trimmed));
        if (!endsMultiLineReply(m_lines.back(), m_lines.front())) {
            return std::nullopt;
        }
    }
    FtpReply reply = parseFtpReply(m_lines);
    reset();
    return reply;
}

void FtpReplyParser::reset() {
    m_lines.clear();
    m_length = 0;
}
