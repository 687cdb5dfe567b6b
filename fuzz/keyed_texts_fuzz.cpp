// libFuzzer target: the keyed text resource parser on any text. It either gives lines that keep
// its promises (three non-empty fields, unique keys) or a DataError naming the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/data_tables.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool Clean(const std::string& field) {
    return !field.empty() && field.find_first_of("=\n\r") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto lines = kestra::ParseKeyedTexts(text, "My/lang.txt");
        if (lines.empty()) Fail("no lines and no error");
        std::set<std::string> keys;
        for (const kestra::KeyedText& line : lines) {
            if (!Clean(line.key) || !Clean(line.zh) || !Clean(line.en))
                Fail("a field is not clean");
            if (!keys.insert(line.key).second) Fail("a key came back twice");
        }
    } catch (const kestra::DataError& e) {
        if (std::string_view(e.what()).find("My/lang.txt") == std::string_view::npos) {
            Fail("message without the file");
        }
    }
    return 0;
}
