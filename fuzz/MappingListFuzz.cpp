// Mapping-file bytes: they load, save and load again to the same entries, and lookups and changes agree.
#include "FuzzCheck.h"

#include "mapping/MappingList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MappingList list = MappingList::fromBytes(bytes);
    const std::string saved = list.toBytes();
    fuzzCheck(MappingList::fromBytes(saved).entries() == list.entries(), "saved entries load back unchanged");
    // The save may grow the input by at most two bytes per entry: a 20-byte input with 3 entries
    // may save to 26 bytes at most.
    fuzzCheck(saved.size() <= bytes.size() + 2 * list.count(), "a save adds at most its line breaks");

    for (size_t i = 0; i < list.count(); ++i) {
        const std::string& entry = list.entries()[i];
        const auto tab = entry.find('\t');
        if (tab == std::string::npos) {
            fuzzCheck(list.valueAt(i).empty(), "an entry without a TAB has no value");
            continue;
        }
        const std::string_view name = std::string_view(entry).substr(0, tab);
        const long found = list.find(name);
        // A name that appears in several entries may be found at an earlier one, so only found <=
        // i is required; a negative result fails the check.
        fuzzCheck(found >= 0 && static_cast<size_t>(found) <= i, "a name is found at or before its own entry");
        fuzzCheck(list.value(name) == list.valueAt(static_cast<size_t>(found)), "value(name) is the found entry's");
    }

    // Change the first named entry and delete the last entry: the rest stays as it was.
    if (list.count() > 0) {
        // Works on a copy so that list keeps the loaded entries to compare against.
        MappingList changed = list;
        const std::string& first = list.entries()[0];
        const auto tab = first.find('\t');
        if (tab != std::string::npos) {
            const std::string name = first.substr(0, tab);
            changed.set(name, "ZZZZ");
            fuzzCheck(changed.value(name) == "ZZZZ", "a value set reads back");
            fuzzCheck(changed.count() == list.count(), "set replaces the entry it finds");
        }
        // The enclosing count check keeps this index from wrapping below zero.
        changed.deleteAt(changed.count() - 1);
        fuzzCheck(changed.count() + 1 == list.count(), "delete removes one entry");
        // Index 0 may hold the set value and the last entry is gone, so only the middle is
        // compared: with 4 entries, indices 1 and 2.
        for (size_t i = 1; i + 1 < list.count(); ++i) {
            fuzzCheck(changed.entries()[i] == list.entries()[i], "other entries stay");
        }
    }
    return 0;
}
