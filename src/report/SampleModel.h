// The one sample of a run: its identity and its named weight and volume values.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Marks a value the report did not give. Always compared exactly.
inline constexpr double NoValue = -999999.0;

struct TVolumeAndWeight {
    double Volume = 0.0;
    double Weight = 0.0;

    // Component rows, buckets and group totals start at zero.
    static TVolumeAndWeight Zero() { return {0.0, 0.0}; }
    // The oxygen line and total rows give one value only; the other stays absent.
    static TVolumeAndWeight Absent() { return {NoValue, NoValue}; }
};

inline bool IsNoValue(double v) {
    return v == NoValue;
}

// Names with their values, kept sorted and unique under the case-insensitive name collation.
// The first value added under a name stays; later ones with an equal name are discarded.
class TComponents {
public:
    TComponents() = default;
    // The sorted view points into m_entries, so a copy must build its own.
    TComponents(const TComponents& other) : m_entries(other.m_entries), m_sortedValid(false) {}
    TComponents& operator=(const TComponents& other) {
        if (this != &other) {
            m_entries = other.m_entries;
            m_sorted.clear();
            m_sortedValid = false;
        }
        return *this;
    }
    TComponents(TComponents&&) = default;
    TComponents& operator=(TComponents&&) = default;

    size_t Count() const { return m_entries.size(); }
    const std::string& Name(size_t index) const { return Sorted()[index]->second.first; }
    const TVolumeAndWeight& Value(size_t index) const { return Sorted()[index]->second.second; }
    // The collation key of the name at index (NameCollator::SortKey), for lookups in other lists.
    const std::string& SortKey(size_t index) const { return Sorted()[index]->first; }
    // The index of the name, or -1.
    long IndexOf(std::string_view name) const;
    // False (and nothing changed) when an equal name is already present.
    bool Add(std::string name, TVolumeAndWeight value);

private:
    using Entry = std::pair<std::string, TVolumeAndWeight>;
    using Map = std::map<std::string, Entry>; // by collation sort key
    const std::vector<const Map::value_type*>& Sorted() const;

    Map m_entries;
    mutable std::vector<const Map::value_type*> m_sorted;
    mutable bool m_sortedValid = true;
};

struct TOneSample {
    std::string ReportDate;
    std::string ReportFileName;
    TComponents Components;
    std::string SampleNumber;
};
