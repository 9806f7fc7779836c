// Window-placement values as the file holds them: integers and four-field positions parse without fault, and what
// is written parses back to the same numbers.
#include "FuzzCheck.h"

#include "placement/PlacementValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int value = parsePlacementInt(text, -7);
    fuzzCheck(parsePlacementInt(std::to_string(value), 0) == value, "a written integer reads back");
    showStateOf(value);

    const std::array<int, 4> defaults{1, 2, 3, 4};
    const std::array<int, 4> fields = parsePlacementFields(text, defaults);
    fuzzCheck(parsePlacementFields(formatPlacementFields(fields), {0, 0, 0, 0}) == fields,
              "written position fields read back");
    return 0;
}
