// Reader and writer of INI-style profile files ("[section]" lines and "key=value" entries).
#pragma once

#include "base/ProfileContents.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every call goes to the file itself: nothing is cached, and a write is on disk when it returns. An operation that
// reads several values takes one read() and looks them up there. Section and key names are matched as
// ProfileContents matches them; lines that a write does not touch stay byte for byte.
class ProfileFile {
public:
    using KeyMatch = ProfileContents::KeyMatch;

    static constexpr size_t MaxValueLength = 2047;     // a value read is cut to this many characters
    static constexpr size_t KeyListBufferSize = 16384; // key names, each with a NUL, plus a final NUL

    // displayName is the name used in "Unable to write to %s"; it defaults to the path.
    explicit ProfileFile(std::string path, std::string displayName = {});

    const std::string& path() const { return m_path; }

    // The file as it is now; a missing file, or one that cannot be read, gives empty contents.
    ProfileContents read() const;

    // One value, key list or check, each from a read of its own.
    std::string readString(const std::string& section, const std::string& key, const std::string& defaultValue,
                           KeyMatch match = KeyMatch::ignoringCase) const {
        return read().readString(section, key, defaultValue, match);
    }
    std::vector<std::string> readKeys(const std::string& section) const { return read().readKeys(section); }
    bool sectionHasKeys(const std::string& section) const { return read().sectionHasKeys(section); }

    // Replaces the first matching key in place, or appends it to its section, or appends the
    // section to the file, or creates the file. Throws Error "Unable to write to <name>".
    void writeString(const std::string& section, const std::string& key, const std::string& value,
                     KeyMatch match = KeyMatch::ignoringCase) {
        writeStrings(section, {{key, value}}, match);
    }
    // What a writeString per entry would leave, in their order, from one rewrite of the file; a file that holds
    // exactly that already is left as it is. Throws Error "Unable to write to <name>", and nothing is written then.
    void writeStrings(const std::string& section, const std::vector<ProfileContents::Entry>& entries,
                      KeyMatch match = KeyMatch::ignoringCase);
    // Removes the key from its section; a missing key or file is not an error.
    // Throws Error "Unable to write to <name>" when the file cannot be changed.
    void deleteKey(const std::string& section, const std::string& key, KeyMatch match = KeyMatch::ignoringCase);

    // What a later read gives back exactly as written, for callers that check input before they write it.
    // A key is found again under its own name when it is not empty and has no "=" (the key ends at the first
    // one), no control character (a line break would split the entry), no "[" or ";" at the start (read as a
    // section or a comment) and no blank at either end (trimmed on reading).
    static bool isStorableKey(std::string_view key);
    // A value comes back whole when it has at most MaxValueLength characters; a read cuts the rest.
    static bool fitsValueLength(std::string_view value) { return value.size() <= MaxValueLength; }
    // A value that a read would change if it stood on its line as it is: a blank at either end (trimmed) or one
    // pair of surrounding quotes (removed). writeString puts such a value in quotes, so it still reads back.
    static bool needsQuotes(std::string_view value);

    // The reads and writes above on a file's bytes instead of the file, for table tests and fuzz targets: what a read
    // gives back, or what the file holds after a write.
    static std::string readStringFromBytes(std::string_view bytes, const std::string& section, const std::string& key,
                                           const std::string& defaultValue, KeyMatch match = KeyMatch::ignoringCase);
    static std::vector<std::string> readKeysFromBytes(std::string_view bytes, const std::string& section);
    static std::string writeStringToBytes(std::string_view bytes, const std::string& section, const std::string& key,
                                          const std::string& value, KeyMatch match = KeyMatch::ignoringCase);
    // Nothing when the key is not there, so the file is not written.
    static std::optional<std::string> deleteKeyFromBytes(std::string_view bytes, const std::string& section,
                                                         const std::string& key,
                                                         KeyMatch match = KeyMatch::ignoringCase);

private:
    // The file's bytes, or nothing when it is missing. A file that exists but cannot be read counts as missing
    // for a read; forWrite, it refuses the write ("Unable to write to"), since storing the lines of an empty
    // read would drop everything the file holds.
    std::optional<std::string> load(bool forWrite) const;
    void store(const std::string& bytes);
    [[noreturn]] void throwUnableToWrite() const;

    std::string m_path;
    std::string m_displayName;
};
