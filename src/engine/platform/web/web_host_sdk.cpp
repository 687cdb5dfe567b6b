/*
 * Carries calls both ways between the game and the page's window.kestraHost. Call sends its
 * arguments as JSON and reads the answer, tagged with its kind, through TakePendingText before it
 * returns. Calls from the page enter at kestra_web_host_callback, wait in pending_ and go to
 * SendToGame when Deliver runs, which the pump added by Attach does at the start of a frame. The
 * static instance is how the C entry point and the pump find the bridge.
 */
#include "engine/platform/web/web_host_sdk.h"

#include <emscripten/emscripten.h>

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/debug_log.h"
#include "engine/platform/web/page_text.h"
#include "engine/runtime.h"

namespace {

// clang-format off
EM_JS(int, kestra_host_present, (), {
    const h = typeof window !== "undefined" ? window.kestraHost : undefined;
    return h !== null && (typeof h === "object" || typeof h === "function") ? 1 : 0;
});

// Calls window.kestraHost[method](...args) and leaves {"t": kind, "v": value} in
// Module.kestraPendingText, where kind is "none", "missing", "error", "bool", "int" or "string".
EM_JS(int, kestra_host_call, (const char* method, const char* argsJson), {
    const name = UTF8ToString(method);
    let answer;
    try {
        const h = window.kestraHost;
        if (!h || typeof h[name] !== "function") {
            answer = {t: "missing"};
        } else {
            // Applied to h, so the method sees kestraHost as its this. A throw inside it lands in
            // the catch below and never unwinds into C++.
            const r = h[name].apply(h, JSON.parse(UTF8ToString(argsJson)));
            // Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. NaN, infinities,
            // null and objects, a Promise among them, count as no answer.
            if (typeof r === "boolean") answer = {t: "bool", v: r};
            else if (typeof r === "number" && isFinite(r)) answer = {t: "int", v: Math.trunc(r)};
            else if (typeof r === "string") answer = {t: "string", v: r};
            else answer = {t: "none"};
        }
    } catch (e) {
        answer = {t: "error", v: String(e)};
    }
    Module.kestraPendingText = JSON.stringify(answer);
    return lengthBytesUTF8(Module.kestraPendingText) + 1;
});

// Gives the page its way back into the game.
EM_JS(void, kestra_host_install_callback, (), {
    Module.kestraHostCallback = function(method, arg) {
        // ccall places both strings on the stack for the length of this call only; Enqueue takes
        // std::string parameters, so the queue holds its own copies.
        ccall("kestra_web_host_callback", null, ["string", "string"],
              [String(method), arg === undefined || arg === null ? "" : String(arg)]);
    };
});

EM_JS(void, kestra_host_remove_callback, (), {
    delete Module.kestraHostCallback;
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kestra_web_host_callback(const char* method, const char* arg) {
    using kestra::engine::web::WebHostSdk;
    if (WebHostSdk::instance == nullptr || method == nullptr) return;
    WebHostSdk::instance->Enqueue(method, arg != nullptr ? arg : "");
}

namespace kestra::engine::web {
namespace {

// Drains the page's callbacks as the first thing of every frame.
class HostCallbackPump final : public System {
  public:
    void BeginFrame(float /*dt*/) override {
        if (WebHostSdk::instance != nullptr) WebHostSdk::instance->Deliver();
    }
};

}  // namespace

WebHostSdk* WebHostSdk::instance = nullptr;

bool WebHostSdk::PageHasHost() {
    return kestra_host_present() != 0;
}

WebHostSdk::WebHostSdk() {
    // The first bridge stays the registered one. A second can still use Call, but the page's
    // callbacks go to the first.
    if (instance == nullptr) instance = this;
    kestra_host_install_callback();
}

WebHostSdk::~WebHostSdk() {
    // A bridge that was never registered must leave the callback in place for the one that is.
    if (instance != this) return;
    instance = nullptr;
    kestra_host_remove_callback();
}

HostValue WebHostSdk::Call(const std::string& method, const std::vector<HostValue>& args) {
    nlohmann::json list = nlohmann::json::array();
    for (const HostValue& a : args) {
        // An empty argument is sent as null rather than skipped, so later ones keep their
        // positions: true, empty, 7 becomes [true,null,7].
        if (const bool* b = std::get_if<bool>(&a))
            list.push_back(*b);
        else if (const int* i = std::get_if<int>(&a))
            list.push_back(*i);
        else if (const std::string* s = std::get_if<std::string>(&a))
            list.push_back(*s);
        else
            list.push_back(nullptr);
    }
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw.
    const std::string argsJson =
        list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The inner call leaves the answer and returns its size with the zero, which is just what the
    // take needs.
    const std::string text = TakePendingText(kestra_host_call(method.c_str(), argsJson.c_str()));
    // With exceptions off, a broken text gives a discarded value; kind is then empty and the
    // result is monostate.
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    const std::string kind = answer.is_object() && answer.contains("t") && answer["t"].is_string()
                                 ? answer["t"].get<std::string>()
                                 : "";
    if (kind == "bool" && answer["v"].is_boolean()) return answer["v"].get<bool>();
    if (kind == "int" && answer["v"].is_number()) {
        const double v = answer["v"].get<double>();
        // Clamped before the cast, since converting a double outside the range of int is
        // undefined: 3000000000 becomes 2147483647.
        return static_cast<int>(std::fmax(INT_MIN, std::fmin(INT_MAX, v)));
    }
    if (kind == "string" && answer["v"].is_string()) return answer["v"].get<std::string>();
    if (kind == "missing") {
        // insert reports true only for a name not yet in the set, so a method polled every frame
        // warns once. Errors are logged each time.
        if (missing_.insert(method).second)
            Debug::LogWarning("WebHostSdk: the page's kestraHost has no method " + method);
    } else if (kind == "error") {
        Debug::LogError("WebHostSdk: kestraHost." + method + " failed: " +
                        (answer["v"].is_string() ? answer["v"].get<std::string>() : "?"));
    }
    return std::monostate{};
}

void WebHostSdk::Attach(Runtime& runtime) {
    // Attaching again to the same runtime adds no second pump.
    if (runtime.GetSystem<HostCallbackPump>() == nullptr) runtime.AddSystem<HostCallbackPump>();
}

void WebHostSdk::Enqueue(std::string method, std::string arg) {
    pending_.emplace_back(std::move(method), std::move(arg));
}

void WebHostSdk::Deliver() {
    // Taken out first: a receiver may make the page call back at once, which then waits for
    // the next frame instead of growing the list being walked.
    std::deque<std::pair<std::string, std::string>> batch;
    batch.swap(pending_);
    for (auto& [method, arg] : batch)
        SendToGame(method, arg);
}

}  // namespace kestra::engine::web
