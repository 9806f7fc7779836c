/*
 * Turns every entry of two mapping lists into an overview row and filters rows by a case-folded
 * substring search. Each entry is split at its first TAB; rows from the first list come before
 * those of the second, each list in its own order.
 */
#include "report/MappingOverviewRows.h"

#include "mapping/MappingList.h"
#include "report/ComponentList.h"

namespace {

// Lower case for ASCII and for the Latin-1 letters the code page shares with it.
unsigned char foldCase(unsigned char c) {
    // Shifts by 32 within A–Z and within 0xC0–0xDE, skipping 0xD7; for example 0xC9 becomes 0xE9.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 32);
    }
    return c;
}

bool containsFolded(std::string_view text, std::string_view search) {
    if (search.size() > text.size()) {
        return false;
    }
    // A plain scan from each start; an empty search matches at start 0 because i already equals
    // its size.
    for (size_t start = 0; start + search.size() <= text.size(); ++start) {
        size_t i = 0;
        while (i < search.size() && foldCase(static_cast<unsigned char>(text[start + i])) ==
                                        foldCase(static_cast<unsigned char>(search[i]))) {
            ++i;
        }
        if (i == search.size()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<MappingOverviewRow> buildMappingOverviewRows(const MappingList& fieldMap, const MappingList& fieldMap2,
                                                         const ComponentList* components) {
    std::vector<MappingOverviewRow> rows;
    rows.reserve(fieldMap.count() + fieldMap2.count());
    const MappingList* lists[2] = {&fieldMap, &fieldMap2};
    for (int l = 0; l < 2; ++l) {
        const MappingList& list = *lists[l];
        for (size_t i = 0; i < list.count(); ++i) {
            const std::string& entry = list.entries()[i];
            MappingOverviewRow row;
            row.list = l;
            row.index = i;
            const size_t tab = entry.find('\t');
            row.hasTab = tab != std::string::npos;
            row.component = row.hasTab ? entry.substr(0, tab) : entry;
            row.target = row.hasTab ? entry.substr(tab + 1) : std::string();
            if (row.hasTab) {
                // find gives the first index with this name, so only the first of duplicate lines
                // is in effect; lines without a TAB keep inEffect and present false.
                row.inEffect = list.find(row.component) == static_cast<long>(i);
                row.present = components != nullptr && components->indexOf(row.component) >= 0;
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

bool mappingOverviewRowMatches(const MappingOverviewRow& row, std::string_view search) {
    // An empty search keeps every row.
    return search.empty() || containsFolded(row.component, search) || containsFolded(row.target, search);
}
