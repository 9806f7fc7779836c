// The journal's entries as a CSV table for a spreadsheet.
#pragma once

#include "journal/JournalReader.h"

#include <string>
#include <vector>

// UTF-8 with a byte-order mark (so spreadsheet programs read it as UTF-8), CR LF line ends, fields quoted
// where needed. Columns: "journalLine" (the line's number), then every key of the entries in the order first met
// ("prev" last), and "unreadable" with the text of lines that are not entries, when there are any. Lists become one
// item per line in their cell. A cell that a spreadsheet would run as a formula (starting with "=", "+", "-", "@", TAB
// or CR) gets a "'" in front.
std::string journalCsv(const std::vector<const JournalLine*>& lines);
