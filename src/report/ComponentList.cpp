#include "report/ComponentList.h"

#include "base/NameCollator.h"

long ComponentList::indexOf(std::string_view name) const {
    auto it = m_entries.find(NameCollator::instance().sortKey(name));
    if (it == m_entries.end()) {
        return -1;
    }
    return static_cast<long>(std::distance(m_entries.begin(), it));
}

bool ComponentList::add(std::string name, VolumeAndWeight value) {
    std::string key = NameCollator::instance().sortKey(name);
    auto [it, inserted] = m_entries.try_emplace(std::move(key), Entry{std::move(name), value});
    if (inserted) {
        m_sortedValid = false;
    }
    return inserted;
}

const std::vector<const ComponentList::Map::value_type*>& ComponentList::sorted() const {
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
