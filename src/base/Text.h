// Small helpers on 8-bit text.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Removes blanks and control characters (bytes 0 to 32) from both ends, as the platform's Trim does.
inline std::string_view trimmedControls(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

inline std::string trimControls(std::string_view text) {
    return std::string(trimmedControls(text));
}

// True when both texts are equal with the letters A to Z matched in either case; other bytes must be the same.
inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
