/*
 * Ties ProfileContents to a file on disk. Each read loads the file's bytes and parses them, and
 * each change loads them again, edits the lines in a ProfileContents and stores the new bytes with
 * writeFileAtomically. Any Error from file I/O on a write becomes the one "Unable to write to
 * <name>" error, which names the file by its display name. The FromBytes functions run the same
 * steps on bytes they are given and touch no file.
 */
#include "base/ProfileFile.h"

#include "base/DisplayText.h"
#include "base/Error.h"
#include "base/FileIo.h"

#include <algorithm>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isQuoted(std::string_view v) {
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

} // namespace

bool ProfileFile::isStorableKey(std::string_view key) {
    if (key.empty() || key.find('=') != std::string_view::npos) {
        return false;
    }
    // Bytes are compared as unsigned, so bytes 0x80 and above, as in non-ASCII names, count as
    // text and not as control characters.
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return false;
    }
    return key.front() != '[' && key.front() != ';' && !isBlank(key.front()) && !isBlank(key.back());
}

bool ProfileFile::needsQuotes(std::string_view value) {
    // An empty value reads back empty either way, so it gets no quotes. A value already in one
    // pair of quotes is wrapped in a second pair, so a read strips only the outer one.
    return !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || isQuoted(value));
}

ProfileFile::ProfileFile(std::string path, std::string displayName)
    : m_path(std::move(path)), m_displayName(displayName.empty() ? m_path : std::move(displayName)) {}

std::optional<std::string> ProfileFile::load(bool forWrite) const {
    try {
        return readFileIfExists(m_path);
    } catch (const Error&) {
        if (forWrite) {
            throwUnableToWrite();
        }
        return std::nullopt; // an unreadable file reads like a missing one
    }
}

void ProfileFile::store(const std::string& bytes) {
    try {
        writeFileAtomically(m_path, bytes);
    } catch (const Error&) {
        throwUnableToWrite();
    }
}

void ProfileFile::throwUnableToWrite() const {
    DisplayText message("Unable to write to ");
    message.appendFileName(m_displayName);
    throw Error(message);
}

ProfileContents ProfileFile::read() const {
    std::optional<std::string> bytes = load(false);
    return bytes ? ProfileContents(*bytes) : ProfileContents();
}

void ProfileFile::writeStrings(const std::string& section, const std::vector<ProfileContents::Entry>& entries,
                               KeyMatch match) {
    // The check comes before the load, so a protected file refuses the write even when it already
    // holds exactly these entries.
    if (isWriteProtected(m_path)) {
        throwUnableToWrite();
    }
    const std::optional<std::string> before = load(true);
    ProfileContents contents = before ? ProfileContents(*before) : ProfileContents();
    // The entries are applied in order, so a later entry whose key matches an earlier one replaces
    // the line that the earlier one wrote or appended.
    for (const auto& [key, value] : entries) {
        contents.writeString(section, key, value, match);
    }
    std::string after = contents.bytes();
    // A save that repeats the last one (the window placement is saved at closing and again at destruction)
    // costs no rewrite: the file holds those bytes already.
    if (before && *before == after) {
        return;
    }
    store(after);
}

void ProfileFile::deleteKey(const std::string& section, const std::string& key, KeyMatch match) {
    std::optional<std::string> before = load(true);
    ProfileContents contents = before ? ProfileContents(*before) : ProfileContents();
    // A missing file loads as empty contents, where no key is found, so nothing is written and no
    // file is created.
    if (!contents.deleteKey(section, key, match)) {
        return;
    }
    // Unlike writeStrings, the check comes only after a key is found, so deleting an absent key
    // from a protected file is not an error.
    if (isWriteProtected(m_path)) {
        throwUnableToWrite();
    }
    store(contents.bytes());
}

std::string ProfileFile::readStringFromBytes(std::string_view bytes, const std::string& section, const std::string& key,
                                             const std::string& defaultValue, KeyMatch match) {
    return ProfileContents(bytes).readString(section, key, defaultValue, match);
}

std::vector<std::string> ProfileFile::readKeysFromBytes(std::string_view bytes, const std::string& section) {
    return ProfileContents(bytes).readKeys(section);
}

std::string ProfileFile::writeStringToBytes(std::string_view bytes, const std::string& section, const std::string& key,
                                            const std::string& value, KeyMatch match) {
    ProfileContents contents(bytes);
    contents.writeString(section, key, value, match);
    return contents.bytes();
}

std::optional<std::string> ProfileFile::deleteKeyFromBytes(std::string_view bytes, const std::string& section,
                                                           const std::string& key, KeyMatch match) {
    ProfileContents contents(bytes);
    if (!contents.deleteKey(section, key, match)) {
        return std::nullopt;
    }
    return contents.bytes();
}
