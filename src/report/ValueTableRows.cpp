#include "report/ValueTableRows.h"

#include "mapping/MappingList.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// The components by the bytes of their names: indices in an open-addressed table, a few bytes a component where a
// node-based map would take some forty; it lives only while the marks are worked out.
class NameIndex {
public:
    explicit NameIndex(const ComponentList& list) : m_list(list) {
        size_t capacity = 16;
        while (capacity < 2 * list.count()) {
            capacity *= 2;
        }
        m_slots.assign(capacity, 0);
        m_mask = capacity - 1;
        for (size_t i = 0; i < list.count(); ++i) {
            size_t slot = std::hash<std::string_view>{}(list.name(i)) & m_mask;
            while (m_slots[slot] != 0) {
                slot = (slot + 1) & m_mask;
            }
            m_slots[slot] = static_cast<std::uint32_t>(i + 1);
        }
    }

    // The collation key of the component spelled exactly so, or null.
    const std::string* keyOf(std::string_view name) const {
        for (size_t slot = std::hash<std::string_view>{}(name)&m_mask; m_slots[slot] != 0; slot = (slot + 1) & m_mask) {
            const size_t i = m_slots[slot] - 1;
            if (m_list.name(i) == name) {
                return &m_list.sortKey(i);
            }
        }
        return nullptr;
    }

private:
    const ComponentList& m_list;
    std::vector<std::uint32_t> m_slots; // component index + 1; 0 for an empty slot
    size_t m_mask = 0;
};

} // namespace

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
        const NameIndex byName(list);
        auto knownKey = [&](std::string_view name) { return byName.keyOf(name); };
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
