#include "engine/platform/web/local_storage_store.h"

#include <emscripten/emscripten.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/platform/web/page_text.h"

namespace {

// clang-format off
EM_JS(int, kestra_ls_available, (), {
    try {
        return window.localStorage ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// Every entry under the prefix as one JSON object (key without prefix -> stored text), left in
// Module.kestraPendingText; gives its size for TakePendingText.
EM_JS(int, kestra_ls_dump, (const char* prefix), {
    const p = UTF8ToString(prefix);
    const out = {};
    try {
        const s = window.localStorage;
        for (let i = 0; i < s.length; ++i) {
            const k = s.key(i);
            if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = s.getItem(k);
        }
    } catch (e) {
        console.warn("kestra: localStorage could not be read: " + e);
    }
    Module.kestraPendingText = JSON.stringify(out);
    return lengthBytesUTF8(Module.kestraPendingText) + 1;
});

// 0 when written; else the browser's reason is left in Module.kestraPendingText.
EM_JS(int, kestra_ls_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        Module.kestraPendingText = String(e && e.name ? e.name + ": " + e.message : e);
        return lengthBytesUTF8(Module.kestraPendingText) + 1;
    }
});

EM_JS(int, kestra_ls_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        Module.kestraPendingText = String(e && e.name ? e.name + ": " + e.message : e);
        return lengthBytesUTF8(Module.kestraPendingText) + 1;
    }
});
// clang-format on

// A whole log of refused writes helps nobody; the count says how many followed.
constexpr int kLoggedFailures = 5;

}  // namespace

namespace kestra::engine::web {

LocalStorageStore::LocalStorageStore() {
    persistent_ = kestra_ls_available() != 0;
    if (!persistent_) {
        Debug::LogWarning("LocalStorageStore: the page has no localStorage; this run is not saved");
        return;
    }
    const std::string dump = TakePendingText(kestra_ls_dump(std::string(kPrefix).c_str()));
    const nlohmann::json all = nlohmann::json::parse(dump, nullptr, false);
    if (!all.is_object()) {
        Debug::LogWarning("LocalStorageStore: the saved entries could not be listed");
        return;
    }
    for (const auto& [key, value] : all.items()) {
        if (!value.is_string()) continue;
        std::optional<Entry> entry = DecodeValue(key, value.get<std::string>());
        if (!entry) {
            Debug::LogWarning("LocalStorageStore: saved value of " + key +
                              " is unreadable; it reads as its default");
            continue;
        }
        Preload(std::move(*entry));
    }
}

std::string LocalStorageStore::EncodeValue(const Entry& entry) {
    switch (entry.kind) {
        case Kind::Int:
            return "i:" + std::to_string(entry.intValue);
        case Kind::Float: {
            // Nine significant digits bring every float back bit for bit.
            char buf[40];
            std::snprintf(buf, sizeof buf, "f:%.9g", static_cast<double>(entry.floatValue));
            return buf;
        }
        case Kind::String:
            return "s:" + entry.stringValue;
    }
    return "s:";
}

std::optional<LocalStorageStore::Entry> LocalStorageStore::DecodeValue(std::string key,
                                                                       std::string_view text) {
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    Entry e;
    e.key = std::move(key);
    const std::string body(text.substr(2));
    switch (text[0]) {
        case 'i': {
            if (body.empty()) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const long long v = std::strtoll(body.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
            e.kind = Kind::Int;
            e.intValue = static_cast<int>(v);
            return e;
        }
        case 'f': {
            if (body.empty()) return std::nullopt;
            char* end = nullptr;
            const double v = std::strtod(body.c_str(), &end);
            if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
            e.kind = Kind::Float;
            e.floatValue = StoredFloat(v);
            return e;
        }
        case 's':
            e.kind = Kind::String;
            e.stringValue = body;
            return e;
        default:
            return std::nullopt;
    }
}

void LocalStorageStore::Forget(std::string_view key) {
    if (!persistent_) return;
    const std::string stored = std::string(kPrefix) + std::string(key);
    if (const int size = kestra_ls_remove(stored.c_str()); size != 0)
        ReportFailure(key, TakePendingText(size));
}

void LocalStorageStore::Persist(const Entry& entry) {
    if (!persistent_) return;
    const std::string stored = std::string(kPrefix) + entry.key;
    const std::string text = EncodeValue(entry);
    if (const int size = kestra_ls_set(stored.c_str(), text.c_str()); size != 0)
        ReportFailure(entry.key, TakePendingText(size));
}

void LocalStorageStore::ReportFailure(std::string_view key, std::string_view why) {
    ++failedWrites_;
    if (failedWrites_ <= kLoggedFailures) {
        Debug::LogError("LocalStorageStore: the browser refused to save " + std::string(key) +
                        " (" + std::string(why) + "); it stays for this run only");
    } else if (failedWrites_ == kLoggedFailures + 1) {
        Debug::LogError("LocalStorageStore: further refused saves are not logged");
    }
}

}  // namespace kestra::engine::web
