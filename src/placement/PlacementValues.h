// The window-placement file: its location, keys and value formats, and the reads and writes of one restore or save.
#pragma once

#include <array>
#include <string>

class ProfileFile;

struct PlacementPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlacementPoint&) const = default;
};

// An outer window rectangle; right and bottom lie just outside it.
struct PlacementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PlacementRect&) const = default;
};

// Record flags.
constexpr int PlacementSetMinPosition = 1;     // the minimised position is to be applied
constexpr int PlacementRestoreToMaximized = 2; // a minimised window comes back maximised

// Show commands as stored under "ShowCmd".
constexpr int ShowCmdNormal = 1;
constexpr int ShowCmdMinimized = 2;
constexpr int ShowCmdMaximized = 3;

enum class PlacementShowState { Normal, Minimized, Maximized };

// What the window system keeps about a top-level window. Coordinates are measured from the top-left
// corner of the work area.
struct PlacementRecord {
    int flags = 0;
    int showCmd = ShowCmdNormal;
    PlacementPoint minPosition{-1, -1}; // -1,-1: none set
    PlacementPoint maxPosition{-1, -1};
    PlacementRect normalPosition;
    bool operator==(const PlacementRecord&) const = default;
};

// The screen a placement belongs to: its size in pixels and its logical pixels per inch.
struct PlacementScreen {
    int width = 0;
    int height = 0;
    int pixelsPerInch = 0;
};

// What a restore found in the file.
struct PlacementReading {
    bool versionAccepted = false; // "FormVersion" is at least the version; nothing else was read otherwise
    bool positionApplies = false; // position data found, for this pixels per inch, with left < right
    PlacementRecord record;       // the current record with the stored flags and positions read into it
    PlacementShowState state = PlacementShowState::Normal;
};

constexpr const char* PlacementFileName = "vurirazev.ini";
constexpr const char* PlacementSection = "formplacement";
constexpr int PlacementVersion = 0;

// "vurirazev.ini" in $XDG_CONFIG_HOME, or in ~/.config when that is unset, empty or not absolute.
std::string placementFilePath();

// A decimal integer, or hexadecimal after "0x"; anything else (also a value out of range) gives defaultValue.
int parsePlacementInt(const std::string& text, int defaultValue);
// Four integer fields separated by commas or spaces, a run of separators counting as one. A missing or
// non-numeric field takes its default; fields after the fourth are ignored.
std::array<int, 4> parsePlacementFields(const std::string& text, const std::array<int, 4>& defaults);
// "%d,%d,%d,%d".
std::string formatPlacementFields(const std::array<int, 4>& fields);
// "(%dx%d)", the suffix of the position keys.
std::string screenSizeSuffix(int width, int height);
// 1, 5, 9 normal; 2, 6, 7 minimised; 3 maximised; anything else normal.
PlacementShowState showStateOf(int showCmd);

// Reads one restore's values, from one read of the file. `current` gives the defaults of "Flags" and "NormPos";
// `screen` the key suffix and the pixels per inch the stored position must match.
PlacementReading readWindowPlacement(const ProfileFile& file, const PlacementRecord& current,
                                     const PlacementScreen& screen);

// Writes one save's keys in their fixed order, in one rewrite of the file (none when it holds them already).
// Throws Error "Unable to write to <name>"; nothing of the save is written then.
void writeWindowPlacement(ProfileFile& file, const PlacementRecord& record, const PlacementScreen& screen,
                          bool visible);
