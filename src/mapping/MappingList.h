// The ordered name-TAB-value lists behind "Fields.txt" and "Fields2.txt" (fieldMap, fieldMap2).
#pragma once

#include "base/DisplayText.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MappingList {
public:
    MappingList() = default;

    // Splits file bytes into entries: CR LF, a lone CR and a lone LF each end an entry, a NUL ends the
    // text, and a break at the very end adds no empty entry.
    static MappingList fromBytes(std::string_view bytes);

    // Loads a mapping file. A missing file gives an empty list. A file that exists but cannot be read whole
    // (no access, a folder, a device or FIFO, larger than MaxInputFileSize) also gives an empty list, marked
    // unreadable(), and such a list refuses every save so that the file's unseen contents are never replaced.
    static MappingList loadMappingFile(const std::string& path);

    // The one log line start-up writes for a list that loadMappingFile could not read, with the reason.
    static DisplayText unreadableLogLine(const std::string& path, const std::string& reason = {});

    bool unreadable() const { return m_unreadable; }
    // Why the file could not be read: the system's text or ours; empty unless unreadable().
    const std::string& unreadableReason() const { return m_unreadableReason; }

    // Index of the first entry with a TAB whose name equals name, ignoring case; -1 when there is none.
    long find(std::string_view name) const;
    // The value of the entry find() gives; empty when there is none.
    std::string value(std::string_view name) const;
    // Value for a name given by its collation key (NameCollator::sortKey), saving the key's computation
    // when the caller has it already.
    std::string valueByKey(const std::string& sortKey) const;
    // Builds the name index now, unless it is built already. A name's collation key is taken from knownKey when that
    // gives one (the key of the very same bytes, worked out before), and computed otherwise.
    void buildIndex(const std::function<const std::string*(std::string_view name)>& knownKey) const;
    // Calls visit with the collation key of every name whose value is not empty, once per name: the names that
    // value() gives a target for. The order is unspecified.
    void forEachMappedKey(const std::function<void(const std::string& sortKey)>& visit) const;
    // Everything after the first TAB of the entry at index; empty for an entry without a TAB.
    std::string valueAt(size_t index) const;
    // Replaces the entry find() gives by name TAB value (keeping its position), or appends one.
    void set(std::string_view name, std::string_view value);
    void deleteAt(size_t index);
    // Replaces the value of the entry at index, keeping its name and its place, so that any one of several
    // lines of a name can be changed. An entry without a TAB, or an index past the end, is left alone.
    void setValueAt(size_t index, std::string_view value);

    // The file bytes: every entry followed by CR LF; an empty list gives no bytes.
    std::string toBytes() const;
    // Replaces the file atomically; the old file stays whole on failure.
    // Throws Error when the file cannot be written or the list was loaded from an unreadable file.
    void save(const std::string& path) const;

    size_t count() const { return m_entries.size(); }
    const std::vector<std::string>& entries() const { return m_entries; }

private:
    void invalidate() { m_indexValid = false; }
    const std::unordered_map<std::string, size_t>& firstByKey() const;

    std::vector<std::string> m_entries;
    bool m_unreadable = false;
    std::string m_unreadableReason;
    // Collation key of a name -> index of its first entry; rebuilt after a change, so a lookup costs
    // one key and one hash probe however long the list is.
    mutable std::unordered_map<std::string, size_t> m_firstByKey;
    mutable bool m_indexValid = false;
};
