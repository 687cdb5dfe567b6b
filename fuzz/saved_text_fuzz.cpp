// libFuzzer target: every reader of saved texts on any text, with the round trips their writers
// promise (numbers, bools, dates, floats in keys), the offline time, and the wallet reading a
// saved text through PlayerPrefSave.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/currency_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/local_clock.h"
#include "engine/services.h"
#include "engine/store/memory_store.h"

namespace {

using namespace kestra;

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void CheckDouble(std::string_view text) {
    const auto value = ParseDouble(text);
    if (!value) return;
    if (!std::isfinite(*value)) Fail("ParseDouble gave a number that is not finite", text);
    // What the game writes back must read back, and read back to the same text.
    const std::string written = DoubleText(*value);
    const auto again = ParseDouble(written);
    if (!again) Fail("DoubleText wrote what ParseDouble refuses", written);
    if (DoubleText(*again) != written) Fail("DoubleText does not survive a round trip", written);
}

void CheckBool(std::string_view text) {
    const auto value = ParseBool(text);
    if (value && ParseBool(BoolText(*value)) != value) Fail("BoolText does not read back", text);
}

void CheckDate(std::string_view text) {
    const auto t = ParseDateTime(text);
    if (!t) return;
    const auto written = DateTimeText(*t);
    if (!written || *written != text) Fail("DateTimeText does not give the text back", text);
    // The calendar arithmetic offline time rests on.
    const engine::LocalDateTime back = engine::FromLocalSeconds(engine::ToLocalSeconds(*t));
    if (DateTimeText(back) != written) Fail("local seconds do not give the date back", text);
}

void CheckFloatKey(const uint8_t* data, size_t size) {
    if (size < sizeof(float)) return;
    float f;
    std::memcpy(&f, data, sizeof f);
    const std::string key = FloatKeyText(f);
    if (!std::isfinite(f)) return;
    const auto back = ParseDouble(key);
    if (!back) Fail("FloatKeyText wrote what ParseDouble refuses", key);
    // Seven significant digits: within half a unit of the seventh digit.
    const double err = std::fabs(*back - static_cast<double>(f));
    if (err > 5.0000001e-7 * std::fabs(static_cast<double>(f))) Fail("FloatKeyText is off", key);
    if (key.find_first_not_of("0123456789.-+E") != std::string::npos) {
        Fail("FloatKeyText wrote a character a key should not hold", key);
    }
}

void CheckOffline(std::string_view text, const uint8_t* data, size_t size) {
    // Any finite clock, not only today's: a phone's clock can be set anywhere.
    double now = 1767225600.0;
    if (size >= sizeof(double)) std::memcpy(&now, data + size - sizeof(double), sizeof now);
    if (!std::isfinite(now)) now = 1767225600.0;
    engine::ManualClock clock(now);
    engine::Services::SetClock(&clock);
    const int seconds = CurrencyManager::Offline(text);
    if (!ParseDateTime(text) && seconds != 0) Fail("Offline counted from an unreadable date", text);
    engine::Services::SetClock(nullptr);
}

void CheckWallet(std::string_view text) {
    engine::MemoryStore store;
    engine::Services::SetStore(&store);
    store.SetString("Gold", text);
    store.SetString("TimeExit", text);
    const double gold = PlayerPrefSave::Gold();
    const auto parsed = ParseDouble(text);
    if (parsed ? gold != *parsed : gold != 400.0) Fail("Gold read neither the text nor 400", text);
    const std::string exit = PlayerPrefSave::TimeExit();
    const bool readable = text.empty() || ParseDateTime(text).has_value();
    if (exit != (readable ? std::string(text) : std::string())) Fail("TimeExit misread", text);
    engine::Services::SetStore(nullptr);
    // Each input is a run of its own: the texts reported once per run would otherwise pile up
    // (gigabytes of them within minutes, up to the fuzzer's memory limit).
    PlayerPrefSave::ForgetReportedBadTexts();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDouble(text);
    CheckBool(text);
    CheckDate(text);
    CheckFloatKey(data, size);
    CheckOffline(text, data, size);
    CheckWallet(text);
    return 0;
}
