// The sample's named values, sorted and unique under the name collation.
#pragma once

#include "report/VolumeAndWeight.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Names with their values, kept sorted and unique under the case-insensitive name collation.
// The first value added under a name stays; later ones with an equal name are discarded.
class ComponentList {
public:
    ComponentList() = default;
    // The sorted view points into m_entries, so a copy must build its own.
    ComponentList(const ComponentList& other) : m_entries(other.m_entries), m_sortedValid(false) {}
    ComponentList& operator=(const ComponentList& other) {
        if (this != &other) {
            m_entries = other.m_entries;
            m_sorted.clear();
            m_sortedValid = false;
        }
        return *this;
    }
    ComponentList(ComponentList&&) = default;
    ComponentList& operator=(ComponentList&&) = default;

    size_t count() const { return m_entries.size(); }
    const std::string& name(size_t index) const { return sorted()[index]->second.first; }
    const VolumeAndWeight& value(size_t index) const { return sorted()[index]->second.second; }
    // The collation key of the name at index (NameCollator::sortKey), for lookups in other lists.
    const std::string& sortKey(size_t index) const { return sorted()[index]->first; }
    // The index of the name, or -1.
    long indexOf(std::string_view name) const;
    // False (and nothing changed) when an equal name is already present.
    bool add(std::string name, VolumeAndWeight value);

private:
    using Entry = std::pair<std::string, VolumeAndWeight>;
    using Map = std::map<std::string, Entry>; // by collation sort key
    const std::vector<const Map::value_type*>& sorted() const;

    Map m_entries;
    mutable std::vector<const Map::value_type*> m_sorted;
    mutable bool m_sortedValid = true;
};
