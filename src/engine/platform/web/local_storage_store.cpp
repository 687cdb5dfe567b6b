/*
 * Loads the page's localStorage entries into the cached store at start and writes changes back to
 * it. The EM_JS functions do the browser side and leave their text in Module.kestraPendingText, a
 * single slot that has to be emptied with TakePendingText before the next call fills it. The
 * constructor lays an unfinished batch record over the saved entries, decodes the result and has
 * the batch written again. Commit goes the other way: it encodes the changes into one JSON object
 * and gives back an empty text on success or a reason on failure.
 */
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
        // Merely reading window.localStorage can throw when the browser blocks storage for the
        // page, hence the try around a plain test.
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
            // With the prefix "kestra:", an entry "kestra:coins" is listed as "coins"; other
            // entries of the same origin are passed over.
            if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = s.getItem(k);
        }
    } catch (e) {
        console.warn("kestra: localStorage could not be read: " + e);
    }
    Module.kestraPendingText = JSON.stringify(out);
    return lengthBytesUTF8(Module.kestraPendingText) + 1;
});

// Keeps a JSON object of key -> stored text (null: removed) under the prefix: several keys go
// through the batch record first. 0 when kept; else the browser's reason is left in
// Module.kestraPendingText.
EM_JS(int, kestra_ls_commit, (const char* prefix, const char* batchKey, const char* changes), {
    const p = UTF8ToString(prefix);
    const b = UTF8ToString(batchKey);
    const text = UTF8ToString(changes);
    const all = JSON.parse(text);
    const keys = Object.keys(all);
    try {
        const s = window.localStorage;
        // One setItem or removeItem is whole by itself, so a single key needs no record. With
        // several, the record goes first: if it does not fit, the catch is reached before any key
        // has changed.
        if (keys.length > 1) s.setItem(b, text);
        for (const k of keys) {
            if (all[k] === null) s.removeItem(p + k);
            else s.setItem(p + k, all[k]);
        }
        // Removed last, so a stop or a refusal part way through the loop leaves the record for the
        // next start to find.
        if (keys.length > 1) s.removeItem(b);
        return 0;
    } catch (e) {
        Module.kestraPendingText = String(e && e.name ? e.name + ": " + e.message : e);
        // The added one for the terminator keeps this above zero, so it cannot be mistaken for
        // success.
        return lengthBytesUTF8(Module.kestraPendingText) + 1;
    }
});

// The batch record a start found, or "" (left in Module.kestraPendingText).
EM_JS(int, kestra_ls_pending_batch, (const char* batchKey), {
    let text = "";
    try {
        text = window.localStorage.getItem(UTF8ToString(batchKey)) || "";
    } catch (e) {
        text = "";
    }
    Module.kestraPendingText = text;
    return lengthBytesUTF8(text) + 1;
});
// clang-format on

}  // namespace

namespace kestra::engine::web {

LocalStorageStore::LocalStorageStore() {
    persistent_ = kestra_ls_available() != 0;
    if (!persistent_) {
        Debug::LogWarning("LocalStorageStore: the page has no localStorage; this run is not saved");
        return;
    }
    const std::string dump = TakePendingText(kestra_ls_dump(std::string(kPrefix).c_str()));
    // With exceptions turned off, text that is not JSON gives a discarded value, which the
    // is_object test also catches.
    const nlohmann::json all = nlohmann::json::parse(dump, nullptr, false);
    if (!all.is_object()) {
        Debug::LogWarning("LocalStorageStore: the saved entries could not be listed");
        return;
    }
    // A batch the last run began to keep and did not finish: its values win, and they are
    // written again.
    nlohmann::json batch = nlohmann::json::parse(
        TakePendingText(kestra_ls_pending_batch(std::string(kBatchKey).c_str())), nullptr, false);
    if (!batch.is_object()) batch = nlohmann::json::object();
    nlohmann::json merged = all;
    // Deletions in the batch are laid over as nulls. Saved {a: "i:1"} with batch {a: null, b:
    // "i:2"} loads only b, as 2, and marks both a and b unsaved.
    for (const auto& [key, value] : batch.items())
        merged[key] = value;
    for (const auto& [key, value] : merged.items()) {
        // Comes before the string test, because a deleted key holds null and would otherwise be
        // skipped without its removal being marked.
        if (batch.contains(key)) MarkUnsaved(key);
        if (!value.is_string()) continue;
        std::optional<Entry> entry = DecodeValue(key, value.get<std::string>());
        if (!entry) {
            Debug::LogWarning("LocalStorageStore: saved value of " + key +
                              " is unreadable; it reads as its default");
            continue;
        }
        Preload(std::move(*entry));
    }
    if (!batch.empty()) {
        Debug::Log("LocalStorageStore: finishing a batch of " + std::to_string(batch.size()) +
                   " changes the last run began to keep");
        // Waits until the loop has marked every key of the batch.
        RetryUnsaved();
    }
}

std::string LocalStorageStore::EncodeValue(const Entry& entry) {
    switch (entry.kind) {
        case Kind::Int:
            return "i:" + std::to_string(entry.intValue);
        case Kind::Float: {
            // Nine significant digits bring every float back bit for bit.
            char buf[40];
            // The float 0.1 becomes "f:0.100000001". The longest result, with sign and exponent,
            // is well within the buffer.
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
    // Only the second character is checked for a colon, so later ones belong to the value: "s:a:b"
    // gives "a:b", and a bare "s:" is a valid empty string.
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    Entry e;
    e.key = std::move(key);
    // A string_view need not end in a zero, which strtoll and strtod rely on, so the rest is
    // copied.
    const std::string body(text.substr(2));
    switch (text[0]) {
        case 'i': {
            // strtoll would read nothing, give 0 and stop at the terminator, which would pass for
            // a valid number.
            if (body.empty()) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const long long v = std::strtoll(body.c_str(), &end, 10);
            // errno catches what overflows long long, the end pointer catches trailing text such
            // as "12x", and the range test refuses 2147483648, which fits long long but not int.
            if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return std::nullopt;
            e.kind = Kind::Int;
            e.intValue = static_cast<int>(v);
            return e;
        }
        case 'f': {
            if (body.empty()) return std::nullopt;
            char* end = nullptr;
            const double v = std::strtod(body.c_str(), &end);
            // strtod accepts "inf" and "nan" and turns "1e999" into infinity; none of these is
            // taken as a value.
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

std::string LocalStorageStore::Commit(const std::vector<Change>& changes) {
    if (!persistent_) return "this browser keeps no storage for the page";
    nlohmann::json all = nlohmann::json::object();
    // A change without an entry is a deletion and becomes null. If a key occurs twice, the later
    // change wins, as the object holds one value per key.
    for (const Change& change : changes)
        all[change.key] = change.entry ? nlohmann::json(EncodeValue(*change.entry)) : nullptr;
    // The replace handler puts the Unicode replacement character where a string is not valid
    // UTF-8; the default handler would throw.
    const std::string text = all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const int size = kestra_ls_commit(std::string(kPrefix).c_str(), std::string(kBatchKey).c_str(),
                                      text.c_str());
    if (size == 0) return {};
    return "the browser refused to save (" + TakePendingText(size) + ")";
}

}  // namespace kestra::engine::web
