/*
 * Keeps a mapping file as an ordered vector of raw text lines and answers name lookups through a
 * lazily built hash index from each name's collation key to its first line that holds a TAB.
 * fromBytes or loadMappingFile fill the lines. Every edit through set, deleteAt or setValueAt
 * marks the index stale, and the next lookup through firstByKey rebuilds it in one pass over all
 * lines. toBytes and save write the lines back in their order, and a list whose file could not be
 * read refuses to save.
 */
#include "mapping/MappingList.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/NameCollator.h"

MappingList MappingList::fromBytes(std::string_view bytes) {
    MappingList list;
    // Everything from the first NUL onward is dropped before splitting, so bytes after it never
    // become entries.
    auto nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Each entry runs to the next CR or LF. The steps below then consume at most one CR and
        // then at most one LF, so "a\n\rb" gives "a", "" and "b", while "a\r\nb\n" gives only "a"
        // and "b" because the loop ends once pos reaches the end.
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        // An empty line between two breaks still becomes an entry: "a\n\nb" gives "a", "" and "b".
        list.m_entries.emplace_back(bytes.substr(pos, end - pos));
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r') {
            ++pos;
        }
        if (pos < bytes.size() && bytes[pos] == '\n') {
            ++pos;
        }
    }
    return list;
}

MappingList MappingList::loadMappingFile(const std::string& path) {
    FileContents file = readInputFile(path);
    // Only a whole read is parsed. A missing file is not marked unreadable, so a later save may
    // create it.
    if (file.outcome == ReadOutcome::whole) {
        return fromBytes(file.bytes);
    }
    MappingList list;
    if (file.outcome != ReadOutcome::missing) {
        list.m_unreadable = true;
        list.m_unreadableReason = file.reason;
    }
    return list;
}

DisplayText MappingList::unreadableLogLine(const std::string& path, const std::string& reason) {
    DisplayText line("Could not read ");
    line.appendFileName(path);
    if (!reason.empty()) {
        line.append(" (").appendSystemText(reason).append(")");
    }
    line.append(": mapping changes will not be saved");
    return line;
}

const std::unordered_map<std::string, size_t>& MappingList::firstByKey() const {
    // An empty callback makes buildIndex compute every key itself. While the index is still valid,
    // the call returns at once.
    buildIndex({});
    return m_firstByKey;
}

void MappingList::buildIndex(const std::function<const std::string*(std::string_view name)>& knownKey) const {
    if (m_indexValid) {
        return;
    }
    m_firstByKey.clear();
    const auto& collator = NameCollator::instance();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        auto tab = m_entries[i].find('\t');
        if (tab == std::string::npos) {
            continue;
        }
        const std::string_view name = std::string_view(m_entries[i]).substr(0, tab);
        const std::string* known = knownKey ? knownKey(name) : nullptr;
        m_firstByKey.try_emplace(known != nullptr ? *known : collator.sortKey(name), i);
    }
    m_indexValid = true;
}

long MappingList::find(std::string_view name) const {
    const auto& index = firstByKey();
    // An empty index answers without computing the name's key.
    if (index.empty()) {
        return -1;
    }
    auto it = index.find(NameCollator::instance().sortKey(name));
    return it == index.end() ? -1 : static_cast<long>(it->second);
}

std::string MappingList::valueByKey(const std::string& sortKey) const {
    const auto& index = firstByKey();
    auto it = index.find(sortKey);
    return it == index.end() ? std::string() : valueAt(it->second);
}

void MappingList::forEachMappedKey(const std::function<void(const std::string& sortKey)>& visit) const {
    for (const auto& [key, index] : firstByKey()) {
        const std::string& entry = m_entries[index];
        // The TAB always exists here, since only TAB lines are indexed. Adding 1 and comparing
        // with the size requires at least one byte after the TAB, so "A\t" is not visited.
        if (entry.find('\t') + 1 < entry.size()) {
            visit(key);
        }
    }
}

std::string MappingList::value(std::string_view name) const {
    long i = find(name);
    return i < 0 ? std::string() : valueAt(static_cast<size_t>(i));
}

std::string MappingList::valueAt(size_t index) const {
    const std::string& entry = m_entries.at(index);
    auto tab = entry.find('\t');
    return tab == std::string::npos ? std::string() : entry.substr(tab + 1);
}

void MappingList::set(std::string_view name, std::string_view value) {
    std::string entry;
    entry.reserve(name.size() + 1 + value.size());
    entry.append(name).append(1, '\t').append(value);
    // The lookup runs before the write, so a name's existing first line is overwritten in place
    // and keeps its position; only a new name is appended.
    long i = find(name);
    if (i >= 0) {
        m_entries[static_cast<size_t>(i)] = std::move(entry);
    } else {
        m_entries.push_back(std::move(entry));
    }
    invalidate();
}

void MappingList::deleteAt(size_t index) {
    // An index past the end is ignored rather than thrown.
    if (index >= m_entries.size()) {
        return;
    }
    // Erasing shifts every later entry down by one, so every stored index after it is out of date;
    // this is why the index is invalidated.
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    invalidate();
}

void MappingList::setValueAt(size_t index, std::string_view value) {
    if (index >= m_entries.size()) {
        return;
    }
    std::string& entry = m_entries[index];
    const size_t tab = entry.find('\t');
    if (tab == std::string::npos) {
        return;
    }
    // Everything after the first TAB is replaced; the name and the TAB stay as they were.
    entry.replace(tab + 1, std::string::npos, value);
    invalidate();
}

std::string MappingList::toBytes() const {
    std::string bytes;
    for (const auto& entry : m_entries) {
        // Every entry, the last one included, ends in CR LF, whatever breaks the file had when it
        // was read.
        bytes.append(entry).append("\r\n");
    }
    return bytes;
}

void MappingList::save(const std::string& path) const {
    // This check comes before any write, so a file whose contents were never seen is left as it
    // is.
    if (m_unreadable) {
        throw Error("Cannot create file \"" + path + "\". It could not be read at start-up, so it is not replaced");
    }
    writeFileAtomically(path, toBytes());
}
