// One parsed server reply: its code and its text lines.
#pragma once

#include <string>
#include <vector>

struct FtpReply {
    int code = 0;                  // numeric value of codeText; 0 when it is empty or not a number
    std::string codeText;          // at most four characters from the first line
    std::vector<std::string> text; // each reply line without its first four characters
};
