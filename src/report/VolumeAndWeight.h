// One named value pair of the sample: weight and volume, each possibly absent.
#pragma once

// Marks a value the report did not give. Always compared exactly.
inline constexpr double NoValue = -999999.0;

struct VolumeAndWeight {
    double volume = 0.0;
    double weight = 0.0;

    // Component rows, buckets and group totals start at zero.
    static VolumeAndWeight zero() { return {0.0, 0.0}; }
    // The oxygen line and total rows give one value only; the other stays absent.
    static VolumeAndWeight absent() { return {NoValue, NoValue}; }
};

inline bool isNoValue(double v) {
    return v == NoValue;
}
