/*
 * Maps text anchors to names and back through one table indexed by the enum's value, so the
 * table's order must match the enum.
 */
#include "engine/ui/text.h"

#include <cstring>

namespace kestra::engine {
namespace {

const char* const kTextAnchorNames[] = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight",
};

}  // namespace

const char* TextAnchorName(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    // A value outside 0 to 8 gets entry 4, MiddleCenter.
    return i >= 0 && i < 9 ? kTextAnchorNames[i] : kTextAnchorNames[4];
}

bool TryParseTextAnchor(const char* name, TextAnchor& out) {
    if (name == nullptr) return false;
    for (int i = 0; i < 9; ++i) {
        if (std::strcmp(name, kTextAnchorNames[i]) == 0) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    }
    // Without an exact match, case included, out keeps its value.
    return false;
}

}  // namespace kestra::engine
