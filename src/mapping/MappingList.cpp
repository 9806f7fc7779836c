#include "mapping/MappingList.h"

#include "app/Error.h"
#include "app/FileIo.h"
#include "app/NameCollator.h"

MappingList MappingList::FromBytes(std::string_view bytes) {
    MappingList list;
    auto nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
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

MappingList MappingList::LoadMappingFile(const std::string& path) {
    try {
        auto bytes = ReadFileIfExists(path);
        return bytes ? FromBytes(*bytes) : MappingList();
    } catch (const Error&) {
        MappingList list;
        list.m_unreadable = true;
        return list;
    }
}

std::string MappingList::UnreadableLogLine(const std::string& path) {
    return "Could not read " + path + ": mapping changes will not be saved";
}

const std::unordered_map<std::string, size_t>& MappingList::FirstByKey() const {
    if (!m_indexValid) {
        m_firstByKey.clear();
        const auto& collator = NameCollator::Instance();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            auto tab = m_entries[i].find('\t');
            if (tab != std::string::npos) {
                m_firstByKey.try_emplace(collator.SortKey(std::string_view(m_entries[i]).substr(0, tab)), i);
            }
        }
        m_indexValid = true;
    }
    return m_firstByKey;
}

long MappingList::Find(std::string_view name) const {
    const auto& index = FirstByKey();
    if (index.empty()) {
        return -1;
    }
    auto it = index.find(NameCollator::Instance().SortKey(name));
    return it == index.end() ? -1 : static_cast<long>(it->second);
}

std::string MappingList::ValueByKey(const std::string& sortKey) const {
    const auto& index = FirstByKey();
    auto it = index.find(sortKey);
    return it == index.end() ? std::string() : ValueAt(it->second);
}

std::string MappingList::Value(std::string_view name) const {
    long i = Find(name);
    return i < 0 ? std::string() : ValueAt(static_cast<size_t>(i));
}

std::string MappingList::ValueAt(size_t index) const {
    const std::string& entry = m_entries.at(index);
    auto tab = entry.find('\t');
    return tab == std::string::npos ? std::string() : entry.substr(tab + 1);
}

void MappingList::Set(std::string_view name, std::string_view value) {
    std::string entry;
    entry.reserve(name.size() + 1 + value.size());
    entry.append(name).append(1, '\t').append(value);
    long i = Find(name);
    if (i >= 0) {
        m_entries[static_cast<size_t>(i)] = std::move(entry);
    } else {
        m_entries.push_back(std::move(entry));
    }
    Invalidate();
}

void MappingList::DeleteAt(size_t index) {
    if (index >= m_entries.size()) {
        return;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Invalidate();
}

std::string MappingList::ToBytes() const {
    std::string bytes;
    for (const auto& entry : m_entries) {
        bytes.append(entry).append("\r\n");
    }
    return bytes;
}

void MappingList::Save(const std::string& path) const {
    if (m_unreadable) {
        throw Error("Cannot create file \"" + path + "\". It could not be read at start-up, so it is not replaced");
    }
    WriteFileAtomically(path, ToBytes());
}
