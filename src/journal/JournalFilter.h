// Which journal entries a reader wants to see: by sample number, date range and kind.
#pragma once

#include "journal/JournalReader.h"

#include <string>

struct JournalFilter {
    std::string sampleNumber; // part of the entry's sample number, in the journal's text; empty: any
    std::string fromDate;     // "YYYY-MM-DD", first day included; empty: no lower bound
    std::string toDate;       // "YYYY-MM-DD", last day included; empty: no upper bound
    std::string kind;         // an entry kind; empty: any

    bool empty() const { return sampleNumber.empty() && fromDate.empty() && toDate.empty() && kind.empty(); }
};

// Dates are the day of the entry's own time stamp, as written (the writing machine's local day). A line that is
// not an entry is shown only without a filter, since nothing in it can be trusted to match.
bool journalLineMatches(const JournalLine& line, const JournalFilter& filter);
