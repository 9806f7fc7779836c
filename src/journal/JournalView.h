// What the journal window shows of the journal: a row per line, one entry in full, the result of the check.
#pragma once

#include "journal/JournalReader.h"

#include <string>
#include <vector>

// The texts of one row of the list, in the journal's UTF-8.
struct JournalRowTexts {
    std::string line;
    std::string time;
    std::string kind;
    std::string user;
    std::string sampleNumber;
    std::string summary; // what happened, in a few words
};

JournalRowTexts journalRowTexts(const JournalLine& line);

// Every field of the entry as "key: value", lists with one item per indented line, then the line as written.
std::string journalEntryDetails(const JournalLine& line);

// The kinds the program writes, for the kind filter.
const std::vector<std::string>& journalKinds();

// One sentence on the check of the chain: whole, or where it first breaks and how often.
std::string journalCheckSummary(const std::vector<ChainBreak>& breaks, size_t lineCount);

// True for a date written "YYYY-MM-DD" that exists.
bool isJournalDate(const std::string& text);
