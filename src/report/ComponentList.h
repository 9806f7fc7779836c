// The sample's named values, sorted and unique under the name collation.
#pragma once

#include "report/VolumeAndWeight.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Names with their values, kept sorted and unique under the case-insensitive name collation.
// The first value added under a name stays; later ones with an equal name are discarded.
class NameCollator;

class ComponentList {
public:
    class Builder;

    size_t count() const { return m_entries.size(); }
    const std::string& name(size_t index) const { return m_entries[index].name; }
    const VolumeAndWeight& value(size_t index) const { return m_entries[index].value; }
    // The collation key of the name at index (NameCollator::sortKey), for lookups in other lists.
    const std::string& sortKey(size_t index) const { return m_entries[index].key; }
    // The index of the name, or -1.
    long indexOf(std::string_view name) const;
    // False (and nothing changed) when an equal name is already present. Each call moves the entries
    // after the new one: many names at once go through a Builder.
    bool add(std::string name, VolumeAndWeight value);

private:
    struct Entry {
        std::string key; // NameCollator::sortKey(name): its byte order is the list's order
        std::string name;
        VolumeAndWeight value;
    };

    std::vector<Entry> m_entries; // by key, each key once
};

// Collects names in any order and sorts them once when the list is made: a report of many rows would
// otherwise pay a sorted insertion per row. Each name's collation key is computed once, into one shared
// buffer (names go into another), so collecting allocates nothing per name; the list's strings are made
// at the end, in sorted order.
class ComponentList::Builder {
public:
    // Room for count names of nameBytes bytes in all, so that collecting does not reallocate. Many names
    // also let the collator make most keys without ICU (NameCollator::prepareForKeys).
    void reserve(size_t count, size_t nameBytes);
    // Like ComponentList::add: of names that compare equal, the one added first stays.
    void add(std::string_view name, VolumeAndWeight value);
    // Adds other's names after those added here, as if they had been added here in that order; other is
    // empty afterwards.
    void append(Builder&& other);
    // Keys come from collator (a copy for the thread that adds) instead of NameCollator::instance().
    void useCollator(const NameCollator& collator) { m_collator = &collator; }
    // The sorted list; the builder is empty afterwards.
    ComponentList build();
    // From how many names on build() shares its work with a second thread (the list is the same either way).
    // Below it a thread's start would cost more than it saves.
    static constexpr size_t TwoThreadsFrom = 200000;
    void shareWorkFrom(size_t count) { m_twoThreadsFrom = count; }

private:
    // The keys and the names one after the other, each ending where its entry in the ends says: the sort
    // looks keys up at random, so they and their ends are kept small and together.
    std::string m_keys;
    std::vector<uint32_t> m_keyEnds;
    std::string m_names;
    std::vector<uint32_t> m_nameEnds;
    std::vector<VolumeAndWeight> m_values;
    size_t m_twoThreadsFrom = TwoThreadsFrom;
    const NameCollator* m_collator = nullptr; // null: NameCollator::instance()

    const NameCollator& collator() const;
};
