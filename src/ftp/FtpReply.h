// One parsed server reply: its code and its text lines.
#pragma once

#include <string>
#include <vector>

struct FtpReply {
    int Code = 0;                  // numeric value of CodeText; 0 when it is empty or not a number
    std::string CodeText;          // at most four characters from the first line
    std::vector<std::string> Text; // each reply line without its first four characters
};
