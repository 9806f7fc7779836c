// Control-connection bytes cut into lines as the connection cuts them and fed to the reply grammar: replies come out
// whole, with a code that matches its text, and an endless reply ends with LineTooLong instead of filling memory.
#include "FuzzCheck.h"

#include "ftp/FtpErrors.h"
#include "ftp/FtpReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Small bounds, so that short inputs reach the over-long paths too.
constexpr size_t MaxLineLength = 512;
constexpr size_t MaxReplyLength = 2048;

bool isBlankLine(std::string_view line) {
    for (char c : line) {
        if (static_cast<unsigned char>(c) > ' ') {
            return false;
        }
    }
    return true;
}

void checkReply(const FtpReply& reply, size_t lines) {
    fuzzCheck(reply.text.size() == lines, "one text line per reply line");
    fuzzCheck(reply.codeText.size() <= 4, "the code text has at most four characters");
    int value = 0;
    bool digits = !reply.codeText.empty();
    for (char c : reply.codeText) {
        digits = digits && c >= '0' && c <= '9';
        value = digits ? value * 10 + (c - '0') : 0;
    }
    fuzzCheck(reply.code == (digits ? value : 0), "the code is the code text's number, or 0");
    size_t length = 0;
    for (const std::string& line : reply.text) {
        length += line.size() + 2;
    }
    fuzzCheck(rejectionMessage(reply).size() == length, "a refusal's message is every text line with CR LF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    FtpReplyParser parser(MaxReplyLength);
    size_t linesInReply = 0;
    while (!input.empty()) {
        size_t lf = input.find('\n');
        if (lf == std::string_view::npos || lf > MaxLineLength) {
            break; // the connection would wait for more, or fail with LineTooLong
        }
        std::string_view line = input.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        input.remove_prefix(lf + 1);
        const bool wasInReply = parser.inReply();
        std::optional<FtpReply> reply;
        try {
            reply = parser.feed(line);
        } catch (const LineTooLong&) {
            fuzzCheck(wasInReply && !parser.inReply(), "only a long multi-line reply is too long, and it is dropped");
            linesInReply = 0;
            continue;
        }
        if (isBlankLine(line)) {
            fuzzCheck(!reply && parser.inReply() == wasInReply, "a blank line is skipped");
            continue;
        }
        ++linesInReply;
        if (reply) {
            fuzzCheck(!parser.inReply(), "a complete reply leaves the parser ready for the next");
            checkReply(*reply, linesInReply);
            linesInReply = 0;
        } else {
            fuzzCheck(parser.inReply(), "a line that completes nothing is part of an open reply");
        }
    }
    return 0;
}
