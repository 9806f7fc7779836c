// The lines of a profile file as one read found them: the lookups of one operation and the changes of one save.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Section and key names are matched without regard to letter case (the user's locale). Only the first section of
// a name counts, and in it the first entry of a key. Changes keep every line they do not touch byte for byte.
class ProfileContents {
public:
    using Entry = std::pair<std::string, std::string>; // key, value

    // The contents of a missing file.
    ProfileContents() = default;
    explicit ProfileContents(std::string_view bytes);

    // The value of the first matching key, or defaultValue when the key is absent. A value is cut to
    // ProfileFile::MaxValueLength characters.
    std::string readString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // Key names of the first matching section, in file order, within the key-list limit.
    std::vector<std::string> readKeys(const std::string& section) const;
    bool sectionHasKeys(const std::string& section) const;
    // Every key readKeys lists with the value readString gives for it, from one walk over the section: the cost
    // grows with the section's length, where a readString per key would grow with its square.
    std::vector<Entry> readEntries(const std::string& section) const;

    // Replaces the first matching key in place, or appends it to its section, or appends the section.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    // Removes the first matching key of the section; false when there is none and nothing changed.
    bool deleteKey(const std::string& section, const std::string& key);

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
