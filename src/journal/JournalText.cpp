/*
 * Converts between the core's raw bytes and the journal's UTF-8. Texts are read through
 * Windows-1252. File names keep their valid UTF-8 and percent-escape every other byte and every
 * "%", and fileNameFromJournal reverses that.
 */
#include "journal/JournalText.h"

#include "base/CodePage.h"
#include "journal/JsonValue.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string utf8FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        appendUtf8(out, codePageCharacter(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string journalFileName(std::string_view bytes) {
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // The longest run of whole UTF-8 characters that starts here, checked by the JSON rules.
        size_t length = 0;
        // The first prefix that validates is exactly one character: C3 A9 fails at n=1 and passes
        // at n=2, while a lone E9 followed by ASCII fails for every n and leaves length at 0.
        for (size_t n = 1; n <= 4 && pos + n <= bytes.size(); ++n) {
            if (isValidUtf8(bytes.substr(pos, n))) {
                length = n;
                break;
            }
        }
        if (length == 0 || bytes[pos] == '%') {
            const auto byte = static_cast<unsigned char>(bytes[pos]);
            out += '%';
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 0x0F];
            ++pos;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::optional<std::string> fileNameFromJournal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '%') {
            out += text[pos];
            continue;
        }
        // The escape needs two more characters, so a "%4" at the end gives nothing rather than a
        // partial byte.
        if (pos + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[pos + 1]);
        const int low = hexValue(text[pos + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Either hex case is accepted, so "%e9" and "%E9" both give byte 0xE9.
        out += static_cast<char>(high * 16 + low);
        pos += 2;
    }
    return out;
}
