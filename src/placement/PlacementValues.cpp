/*
 * Reads and writes the window-placement profile. It finds the profile's path under the user's
 * configuration folder, parses and formats its integer and four-field position values, and maps
 * stored show commands to a state. readWindowPlacement starts from the caller's current record and
 * reads the file once. It overlays stored values only when the stored form version is accepted.
 * writeWindowPlacement creates the folder and writes every key in one call. Each position goes
 * under a screen-size-suffixed key and under the bare key, so a read on another screen size still
 * finds the latest values.
 */
#include "placement/PlacementValues.h"

#include "base/ProfileFile.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

const char* const KeyFormVersion = "FormVersion";
const char* const KeyFlags = "Flags";
const char* const KeyShowCmd = "ShowCmd";
const char* const KeyPixelsPerInch = "PixelsPerInch";
const char* const KeyMinMaxPos = "MinMaxPos";
const char* const KeyNormPos = "NormPos";
const char* const KeyVisible = "Visible";

std::string homeDir() {
    // HOME comes first. The password database is asked only when HOME is unset or empty, and an
    // empty string results if that gives nothing too.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

int readInt(const ProfileContents& file, const char* key, int defaultValue) {
    // A missing key reads as "", which parsePlacementInt turns into defaultValue because no digits
    // remain.
    return parsePlacementInt(file.readString(PlacementSection, key, ""), defaultValue);
}

// The value under the key for this screen size, else under the bare key; empty when neither has one.
std::string readPosition(const ProfileContents& file, const std::string& key, const std::string& suffix) {
    // The suffixed key wins: with suffix "(1920x1080)", a value under "NormPos(1920x1080)" hides
    // the bare "NormPos".
    std::string value = file.readString(PlacementSection, key + suffix, "");
    return value.empty() ? file.readString(PlacementSection, key, "") : value;
}

} // namespace

std::string placementFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; a relative or empty one falls back to the home
    // folder plus "/.config". With no home folder at all, this gives "/.config".
    std::string dir = config != nullptr && config[0] == '/' ? std::string(config) : homeDir() + "/.config";
    // The separator is added only when missing, so "/cfg" and "/cfg/" give the same path.
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir + PlacementFileName;
}

int parsePlacementInt(const std::string& text, int defaultValue) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The hex prefix needs both characters and may follow a sign, so "-0x10" gives -16, and "0"
    // alone is parsed as decimal zero.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing after the sign or prefix, as in "", "-" or "0x", gives the default.
    if (i == text.size()) {
        return defaultValue;
    }
    long long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            // Any other character, spaces included, rejects the whole text: " 5" and "5px" both
            // give defaultValue.
            return defaultValue;
        }
        value = value * base + digit;
        // The loop stops once the magnitude passes INT_MAX + 1, the largest a negative int needs,
        // so the accumulator can never overflow. "-2147483648" passes here and becomes INT_MIN,
        // while "2147483648" is rejected by the range check below.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return defaultValue;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX || value < INT_MIN) {
        return defaultValue;
    }
    return static_cast<int>(value);
}

std::array<int, 4> parsePlacementFields(const std::string& text, const std::array<int, 4>& defaults) {
    std::array<int, 4> fields = defaults;
    size_t index = 0;
    size_t pos = 0;
    while (index < fields.size()) {
        // Any run of commas and spaces is skipped, so ", 1,,2" yields 1 and 2 as the first two
        // fields.
        pos = text.find_first_not_of(", ", pos);
        if (pos == std::string::npos) {
            break;
        }
        size_t end = text.find_first_of(", ", pos);
        std::string field = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A field that fails to parse keeps its own default: "10,x,30" with defaults {0,5,0,0}
        // gives {10,5,30,0}.
        fields[index] = parsePlacementInt(field, defaults[index]);
        ++index;
        // end may be npos. The next search from npos then returns npos, which ends the loop.
        pos = end;
    }
    return fields;
}

std::string formatPlacementFields(const std::array<int, 4>& fields) {
    return std::to_string(fields[0]) + "," + std::to_string(fields[1]) + "," + std::to_string(fields[2]) + "," +
           std::to_string(fields[3]);
}

std::string screenSizeSuffix(int width, int height) {
    return "(" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

PlacementShowState showStateOf(int showCmd) {
    switch (showCmd) {
    case 2:
    case 6:
    case 7:
        return PlacementShowState::Minimized;
    case 3:
        return PlacementShowState::Maximized;
    default: // 1, 5 and 9 name the normal state; any other value falls back to it
        return PlacementShowState::Normal;
    }
}

PlacementReading readWindowPlacement(const ProfileFile& placementFile, const PlacementRecord& current,
                                     const PlacementScreen& screen) {
    // One read gives one snapshot, so every key below comes from the same file state.
    const ProfileContents file = placementFile.read();
    PlacementReading reading;
    reading.record = current;
    // A missing or unparsable FormVersion reads as 0. Below PlacementVersion, the result keeps the
    // current record unchanged, with versionAccepted and positionApplies false.
    if (readInt(file, KeyFormVersion, 0) < PlacementVersion) {
        return reading;
    }
    reading.versionAccepted = true;

    PlacementRecord& record = reading.record;
    record.flags = readInt(file, KeyFlags, current.flags);

    const std::string suffix = screenSizeSuffix(screen.width, screen.height);
    bool found = false;
    std::string minMax = readPosition(file, KeyMinMaxPos, suffix);
    if (!minMax.empty()) {
        found = true;
        // Missing MinMaxPos fields become 0, not the current record's points.
        auto f = parsePlacementFields(minMax, {0, 0, 0, 0});
        record.minPosition = {f[0], f[1]};
        record.maxPosition = {f[2], f[3]};
    }
    std::string normal = readPosition(file, KeyNormPos, suffix);
    if (!normal.empty()) {
        found = true;
        const PlacementRect& c = current.normalPosition;
        // Missing NormPos fields keep the current rectangle's values.
        auto f = parsePlacementFields(normal, {c.left, c.top, c.right, c.bottom});
        record.normalPosition = {f[0], f[1], f[2], f[3]};
    }
    // Positions saved at another pixel density would put the window's contents out of proportion.
    if (readInt(file, KeyPixelsPerInch, screen.pixelsPerInch) != screen.pixelsPerInch) {
        found = false;
    }
    // A rectangle with left not below right, such as "100,0,100,50", counts as no position.
    reading.positionApplies = found && record.normalPosition.left < record.normalPosition.right;

    // ShowCmd defaults to 0, which showStateOf maps to Normal. It is read whether or not the
    // position applies.
    record.showCmd = readInt(file, KeyShowCmd, 0);
    reading.state = showStateOf(record.showCmd);
    return reading;
}

void writeWindowPlacement(ProfileFile& file, const PlacementRecord& record, const PlacementScreen& screen,
                          bool visible) {
    // The user's configuration folder may not exist yet on a fresh account; a failure shows at the write.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file.path()).parent_path(), ignored);

    const std::string suffix = screenSizeSuffix(screen.width, screen.height);
    const std::string minMax =
        formatPlacementFields({record.minPosition.x, record.minPosition.y, record.maxPosition.x, record.maxPosition.y});
    const PlacementRect& n = record.normalPosition;
    const std::string normal = formatPlacementFields({n.left, n.top, n.right, n.bottom});

    // The bare MinMaxPos and NormPos keys are rewritten on every save. They therefore hold the
    // latest screen's values, which readPosition falls back to on a screen size that has no
    // suffixed key.
    file.writeStrings(PlacementSection, {
                                            {KeyFormVersion, std::to_string(PlacementVersion)},
                                            {KeyFlags, std::to_string(record.flags)},
                                            {KeyShowCmd, std::to_string(record.showCmd)},
                                            {KeyPixelsPerInch, std::to_string(screen.pixelsPerInch)},
                                            {KeyMinMaxPos + suffix, minMax},
                                            {KeyMinMaxPos, minMax},
                                            {KeyNormPos + suffix, normal},
                                            {KeyNormPos, normal},
                                            {KeyVisible, visible ? "1" : "0"},
                                        });
}
