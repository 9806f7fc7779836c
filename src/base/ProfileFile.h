// Reader and writer of INI-style profile files ("[section]" lines and "key=value" entries).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every call goes to the file itself: nothing is cached, and a write is on disk when it returns.
// Section and key names are matched without regard to letter case, the same way in every locale (a Turkish one
// too). Only the first section of a name counts, and in it the first entry of a key. Lines that a write does not
// touch stay byte for byte.
class ProfileFile {
public:
    // How a key name is found. The keys of [users] are user names: they are matched as the login check matches
    // them (the user's collation), so that a write or delete reaches the line of the user the login found.
    enum class KeyMatch { ignoringCase, asUserNames };

    static constexpr size_t MaxValueLength = 2047;   // a value read is cut to this many characters
    static constexpr size_t KeyListBufferSize = 16384; // key names, each with a NUL, plus a final NUL

    // displayName is the name used in "Unable to write to %s"; it defaults to the path.
    explicit ProfileFile(std::string path, std::string displayName = {});

    const std::string& path() const { return m_path; }

    // The value of the first matching key, or defaultValue when the key (or file) is absent.
    std::string readString(const std::string& section, const std::string& key, const std::string& defaultValue,
                           KeyMatch match = KeyMatch::ignoringCase) const;
    // Key names of the first matching section, in file order, within the key-list limit.
    std::vector<std::string> readKeys(const std::string& section) const;
    bool sectionHasKeys(const std::string& section) const { return !readKeys(section).empty(); }

    // Replaces the first matching key in place, or appends it to its section, or appends the
    // section to the file, or creates the file. Throws Error "Unable to write to <name>".
    void writeString(const std::string& section, const std::string& key, const std::string& value,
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
