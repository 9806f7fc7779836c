// A profile file's bytes with one write and one delete: the value written reads back, no other line changes, and the
// delete takes away exactly that line again. Input: section NUL key NUL value NUL, then the file's bytes.
#include "FuzzCheck.h"

#include "base/ProfileFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The texts of the file's lines, without their breaks.
std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? end + 2 : end + 1;
    }
    return lines;
}

// True when after is before with at most `changed` lines of before replaced by at most `added` other lines.
bool onlyLinesChanged(const std::vector<std::string>& before, const std::vector<std::string>& after, size_t changed,
                      size_t added) {
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        ++head;
    }
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return before.size() - head - tail <= changed && after.size() - head - tail <= added;
}

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A section name that comes back from its "[name]" line unchanged.
bool isStorableSection(std::string_view name) {
    return name.find(']') == std::string_view::npos && !hasControl(name) &&
           (name.empty() || (name.front() != ' ' && name.back() != ' '));
}

std::string_view nextField(std::string_view& input) {
    size_t nul = input.find('\0');
    std::string_view field = input.substr(0, nul);
    input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    return field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string section(nextField(input));
    const std::string key(nextField(input));
    const std::string value(nextField(input));
    const std::string_view file = input;

    // Reads of anything never fail.
    ProfileFile::readKeysFromBytes(file, section);
    // A key is absent when neither of two different defaults comes back: a file may hold either one as a value.
    const std::string Absent = "\x01(absent)";
    const std::string OtherAbsent = "\x02(absent)";
    auto hasKey = [&](std::string_view bytes) {
        return ProfileFile::readStringFromBytes(bytes, section, key, Absent) != Absent ||
               ProfileFile::readStringFromBytes(bytes, section, key, OtherAbsent) != OtherAbsent;
    };
    const bool hadKey = hasKey(file);

    const std::string written = ProfileFile::writeStringToBytes(file, section, key, value);
    if (!isStorableSection(section) || !ProfileFile::isStorableKey(key) ||
        value.find_first_of("\r\n") != std::string::npos) {
        return 0; // callers check names and values before they write them
    }
    const std::vector<std::string> before = linesOf(file);
    const std::vector<std::string> after = linesOf(written);
    fuzzCheck(onlyLinesChanged(before, after, 1, 2), "a write changes one line or adds a section and an entry");
    const std::string readBack = ProfileFile::readStringFromBytes(written, section, key, Absent);
    fuzzCheck(readBack == value.substr(0, ProfileFile::MaxValueLength), "the value written reads back");

    const std::optional<std::string> deleted = ProfileFile::deleteKeyFromBytes(written, section, key);
    fuzzCheck(deleted.has_value(), "the key written can be deleted");
    const std::vector<std::string> afterDelete = linesOf(*deleted);
    fuzzCheck(afterDelete.size() + 1 == after.size() && onlyLinesChanged(after, afterDelete, 1, 0),
              "a delete takes away one line and no other");
    if (!hadKey) {
        fuzzCheck(!hasKey(*deleted), "a key that was not there is gone again");
    }
    return 0;
}
