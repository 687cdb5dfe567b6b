/*
 * Converts image enums to and from their names, holds the shared table of sprite sizes, and sets
 * an image's fill and native size. SetNativeSize reads that table, so a size set there later does
 * not reach images already sized.
 */
#include "engine/ui/image.h"

#include <cmath>
#include <cstring>

#include "engine/ui/rect_transform.h"

namespace kestra::engine {
namespace {

// Both name tables are indexed by enum value, so their order must follow the enums.
const char* const kImageTypeNames[] = {"Simple", "Sliced", "Filled"};
const char* const kFillMethodNames[] = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                        "Radial360"};

// N comes from the array itself, so the loop covers the whole table; `out` is written only on a
// match.
template <class E, int N>
bool ParseName(const char* const (&names)[N], const char* name, E& out) {
    if (name == nullptr) return false;
    for (int i = 0; i < N; ++i) {
        if (std::strcmp(name, names[i]) == 0) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

const char* ImageTypeName(ImageType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < 3 ? kImageTypeNames[i] : kImageTypeNames[0];
}

bool TryParseImageType(const char* name, ImageType& out) {
    return ParseName(kImageTypeNames, name, out);
}

const char* FillMethodName(FillMethod method) {
    const int i = static_cast<int>(method);
    return i >= 0 && i < 5 ? kFillMethodNames[i] : kFillMethodNames[0];
}

bool TryParseFillMethod(const char* name, FillMethod& out) {
    return ParseName(kFillMethodNames, name, out);
}

std::unordered_map<std::string, Vector2>& SpriteSizeTable::Table() {
    static std::unordered_map<std::string, Vector2> table;
    return table;
}

void SpriteSizeTable::Set(const std::string& sprite, const Vector2& size) {
    Table()[sprite] = size;
}

Vector2 SpriteSizeTable::Get(const std::string& sprite) {
    auto it = Table().find(sprite);
    return it == Table().end() ? Vector2(kDefaultSize, kDefaultSize) : it->second;
}

void SpriteSizeTable::Clear() {
    Table().clear();
}

void Image::SetFillAmount(float amount) {
    // NaN is caught first because comparisons with it are false; 1.2 becomes 1 and -0.3 becomes 0.
    fillAmount_ = std::isnan(amount) ? 0.0f : math::Clamp01(amount);
}

void Image::SetNativeSize() {
    if (sprite.empty()) return;
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    // With the anchors on one point, sizeDelta is the full size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = SpriteSizeTable::Get(sprite);
}

}  // namespace kestra::engine
