// Small helpers on 8-bit text.
#pragma once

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
