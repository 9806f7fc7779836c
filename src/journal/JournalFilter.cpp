/*
 * Decides whether one parsed journal line passes a filter, with every non-empty criterion
 * required.
 */
#include "journal/JournalFilter.h"

bool journalLineMatches(const JournalLine& line, const JournalFilter& filter) {
    if (!line.entry) {
        return filter.empty();
    }
    if (!filter.kind.empty() && line.kind() != filter.kind) {
        return false;
    }
    if (!filter.sampleNumber.empty() && line.sampleNumber().find(filter.sampleNumber) == std::string::npos) {
        return false;
    }
    // The first ten characters of the time stamp, "YYYY-MM-DD", compare correctly as strings.
    const std::string day = line.time().substr(0, 10);
    if (!filter.fromDate.empty() && day < filter.fromDate) {
        return false;
    }
    if (!filter.toDate.empty() && day > filter.toDate) {
        return false;
    }
    return true;
}
