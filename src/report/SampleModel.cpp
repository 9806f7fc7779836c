/*
 * Stores components in a map ordered by collation sort key and serves them by position through a
 * cached vector of pointers into that map, rebuilt lazily after an insertion.
 */
#include "report/SampleModel.h"

#include "app/NameCollator.h"

long TComponents::IndexOf(std::string_view name) const {
    auto it = m_entries.find(NameCollator::Instance().SortKey(name));
    if (it == m_entries.end()) {
        return -1;
    }
    // Position in key order equals the index into the sorted view; counting it walks the map.
    return static_cast<long>(std::distance(m_entries.begin(), it));
}

bool TComponents::Add(std::string name, TVolumeAndWeight value) {
    std::string key = NameCollator::Instance().SortKey(name);
    auto [it, inserted] = m_entries.try_emplace(std::move(key), Entry{std::move(name), value});
    if (inserted) {
        // A rejected duplicate leaves the cached view valid.
        m_sortedValid = false;
    }
    return inserted;
}

const std::vector<const TComponents::Map::value_type*>& TComponents::Sorted() const {
    if (!m_sortedValid) {
        m_sorted.clear();
        m_sorted.reserve(m_entries.size());
        for (const auto& item : m_entries) {
            m_sorted.push_back(&item);
        }
        m_sortedValid = true;
    }
    return m_sorted;
}
