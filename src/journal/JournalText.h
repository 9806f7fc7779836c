// How the core's bytes become the journal's UTF-8 strings: texts through Windows-1252, file names losslessly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 reading of the bytes as UTF-8. The five bytes that code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the code points of the same number, so every byte string has its own text.
std::string utf8FromWindows1252(std::string_view bytes);

// A file name as the journal writes it: unchanged where its bytes are UTF-8 (the file-name encoding of the
// UTF-8 locales these machines use), and every byte that is not part of a UTF-8 character, and every "%",
// written as "%" and two upper-case hex digits. So "/data/r%1.txt" is written "/data/r%251.txt", and a
// Latin-1 "é" byte as "%E9": the exact bytes can always be had back.
std::string journalFileName(std::string_view bytes);

// The bytes a journal file name stands for; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> fileNameFromJournal(std::string_view text);
