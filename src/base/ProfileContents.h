// The lines of a profile file as one read found them: the lookups of one operation and the changes of one save.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Section and key names are matched without regard to letter case, the same way in every locale (a Turkish one
// too); the keys of [users] can be matched as user names instead. Only the first section of a name counts, and in
// it the first entry of a key. Changes keep every line they do not touch byte for byte.
class ProfileContents {
public:
    using Entry = std::pair<std::string, std::string>; // key, value

    // How a key name is found. The keys of [users] are user names: they are matched as the login check matches
    // them (the user's collation), so that a write or delete reaches the line of the user the login found.
    enum class KeyMatch { ignoringCase, asUserNames };

    // The contents of a missing file.
    ProfileContents() = default;
    explicit ProfileContents(std::string_view bytes);

    // The value of the first matching key, or defaultValue when the key is absent. A value is cut to
    // ProfileFile::MaxValueLength characters.
    std::string readString(const std::string& section, const std::string& key, const std::string& defaultValue,
                           KeyMatch match = KeyMatch::ignoringCase) const;
    // Key names of the first matching section, in file order, within the key-list limit.
    std::vector<std::string> readKeys(const std::string& section) const;
    bool sectionHasKeys(const std::string& section) const;
    // Every key readKeys lists with the value readString gives for it, from one walk over the section: the cost
    // grows with the section's length, where a readString per key would grow with its square.
    std::vector<Entry> readEntries(const std::string& section) const;

    // Replaces the first matching key in place, or appends it to its section, or appends the section.
    void writeString(const std::string& section, const std::string& key, const std::string& value,
                     KeyMatch match = KeyMatch::ignoringCase);
    // Removes the first matching key of the section; false when there is none and nothing changed.
    bool deleteKey(const std::string& section, const std::string& key, KeyMatch match = KeyMatch::ignoringCase);

    // The file's bytes: every line with the break it had, new lines ending in CR LF.
    std::string bytes() const;

private:
    struct Line {
        std::string text;      // without its line break
        std::string lineBreak; // "\r\n", "\n", "\r" or "" on the last line
    };
    struct Section;

    Section findSection(const std::string& name) const;

    std::vector<Line> m_lines;
};
