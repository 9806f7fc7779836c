#include "report/ValueTableRows.h"

#include "mapping/MappingList.h"

#include <charconv>
#include <cmath>

std::string formatTableValue(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    char buffer[64]; // a fixed text below 1E36 has at most 42 characters
    char* end;
    if (std::fabs(value) >= 1e36) {
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 4).ptr;
        for (char* p = buffer; p != end; ++p) {
            if (*p == 'e') {
                *p = 'E';
            }
        }
        return std::string(buffer, end);
    }
    // -0.0 is not negative and shows without a sign.
    buffer[0] = '-';
    char* start = value < 0 ? buffer + 1 : buffer;
    end = std::to_chars(start, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 4).ptr;
    return std::string(buffer, end);
}

std::vector<ValueTableRow> buildValueTableRows(const ComponentList& components, const MappingList& fieldMap,
                                               const MappingList& fieldMap2) {
    std::vector<ValueTableRow> rows(components.count());
    for (size_t i = 0; i < components.count(); ++i) {
        const std::string& name = components.name(i);
        const VolumeAndWeight& value = components.value(i);
        ValueTableRow& row = rows[i];
        row.cells[0] = name;
        const std::string& key = components.sortKey(i);
        row.marked = !fieldMap.valueByKey(key).empty() || !fieldMap2.valueByKey(key).empty();
        if (!isNoValue(value.weight)) {
            row.cells[name == "%OXYGEN" ? 3 : 1] = formatTableValue(value.weight);
        }
        if (!isNoValue(value.volume)) {
            row.cells[2] = formatTableValue(value.volume);
        }
    }
    return rows;
}
