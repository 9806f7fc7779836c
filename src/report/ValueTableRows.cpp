#include "report/ValueTableRows.h"

#include "mapping/MappingList.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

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

ValueTableRows::ValueTableRows(std::shared_ptr<const ComponentList> components, const MappingList& fieldMap,
                               const MappingList& fieldMap2)
    : m_components(std::move(components)), m_marked(count(), 0) {
    if (!m_components) {
        return;
    }
    // From the mapped names to the rows, not the other way round: a list of a few hundred names marks a report
    // of a million rows with a few hundred searches. The components are sorted by the same collation keys.
    const ComponentList& list = *m_components;
    // Mapping files mostly spell a name as the report does: when they hold many names, a name's key is looked up
    // among the components' by its bytes rather than worked out again.
    const size_t mappedNames = fieldMap.count() + fieldMap2.count();
    if (mappedNames > 0 && mappedNames * 8 >= list.count()) {
        std::unordered_map<std::string_view, size_t> byName;
        byName.reserve(list.count());
        for (size_t i = 0; i < list.count(); ++i) {
            byName.emplace(list.name(i), i);
        }
        auto knownKey = [&](std::string_view name) -> const std::string* {
            auto it = byName.find(name);
            return it == byName.end() ? nullptr : &list.sortKey(it->second);
        };
        fieldMap.buildIndex(knownKey);
        fieldMap2.buildIndex(knownKey);
    }
    auto mark = [&](const std::string& key) {
        size_t low = 0;
        size_t high = list.count();
        while (low < high) {
            const size_t mid = low + (high - low) / 2;
            if (list.sortKey(mid) < key) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low < list.count() && list.sortKey(low) == key) {
            m_marked[low] = 1;
        }
    };
    fieldMap.forEachMappedKey(mark);
    fieldMap2.forEachMappedKey(mark);
}

std::string ValueTableRows::text(size_t row, int column) const {
    const std::string& name = m_components->name(row);
    const VolumeAndWeight& value = m_components->value(row);
    switch (column) {
    case 0:
        return name;
    case 1:
        return isNoValue(value.weight) || name == "%OXYGEN" ? std::string() : formatTableValue(value.weight);
    case 2:
        return isNoValue(value.volume) ? std::string() : formatTableValue(value.volume);
    case 3:
        return !isNoValue(value.weight) && name == "%OXYGEN" ? formatTableValue(value.weight) : std::string();
    default:
        return {};
    }
}

ValueTableRow ValueTableRows::row(size_t row) const {
    ValueTableRow result;
    for (int column = 0; column < ColumnCount; ++column) {
        result.cells[static_cast<size_t>(column)] = text(row, column);
    }
    result.marked = marked(row);
    return result;
}
