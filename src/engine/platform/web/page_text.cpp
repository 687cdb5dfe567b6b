/*
 * Copies the page's pending text into a buffer of the given size and clears it in the same step,
 * so a text is taken only once.
 */
#include "engine/platform/web/page_text.h"

#include <emscripten/emscripten.h>

#include <vector>

namespace {

// clang-format off
EM_JS(void, kestra_take_pending_text, (char* out, int size), {
    stringToUTF8(Module.kestraPendingText || "", out, size);
    Module.kestraPendingText = undefined;
});
// clang-format on

}  // namespace

namespace kestra::engine::web {

std::string TakePendingText(int sizeWithZero) {
    if (sizeWithZero <= 1) {
        // Size 0 copies nothing but still clears the pending text.
        kestra_take_pending_text(nullptr, 0);
        return {};
    }
    std::vector<char> buffer(static_cast<size_t>(sizeWithZero), '\0');
    kestra_take_pending_text(buffer.data(), sizeWithZero);
    return std::string(buffer.data());
}

}  // namespace kestra::engine::web
