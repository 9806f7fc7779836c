// The rows of the mapping overview: every line of both mapping files, and whether the loaded report has it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ComponentList;
class MappingList;

struct MappingOverviewRow {
    int list = 0;          // 0: fieldMap ("Fields.txt"), 1: fieldMap2 ("Fields2.txt")
    size_t index = 0;      // the entry's place in its list; its file line is index + 1
    std::string component; // the text before the first TAB; the whole line when it has none
    std::string target;    // the text after the first TAB
    bool hasTab = false;   // a line without a TAB never matches any component
    bool present = false;  // a component of the loaded report has this name (letter case ignored)
    bool inEffect = false; // the first line of its name in its list, so the one a lookup finds
};

// Every entry of fieldMap and then of fieldMap2, in file order, duplicates and lines without a TAB included.
// components may be null when no report is loaded.
std::vector<MappingOverviewRow> buildMappingOverviewRows(const MappingList& fieldMap, const MappingList& fieldMap2,
                                                         const ComponentList* components);

// True when the search text is empty or found in the component name or the target, letter case ignored for
// ASCII and Latin-1 letters.
bool mappingOverviewRowMatches(const MappingOverviewRow& row, std::string_view search);

inline const char* mappingFileName(int list) {
    return list == 0 ? "Fields.txt" : "Fields2.txt";
}
