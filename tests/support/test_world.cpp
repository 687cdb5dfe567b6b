/*
 * Owns the runtime, the save store and the clock, and hands the last two to the engine's global
 * services for as long as the world lives. Restart and Kill replace only the runtime: store and
 * clock stay, so the kept build function runs again on the same save.
 */
#include "support/test_world.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/player_pref_save.h"
#include "engine/services.h"
#include "presentation/localization_manager.h"

namespace kestra::testing {

std::string DataDir() {
    if (const char* env = std::getenv("KESTRA_DATA_DIR"); env != nullptr && *env != '\0')
        return env;
    return KESTRA_DATA_DIR;
}

// Loaded on the first call; a later change of the environment variable has no effect.
const GameData& ShippedData() {
    static const GameData data = LoadGameData(DataDir());
    return data;
}

TestWorld::TestWorld() : runtime_(std::make_unique<engine::Runtime>()) {
    PlayerPrefSave::ForgetReportedBadTexts();
    engine::Services::SetStore(&store_);
    engine::Services::SetClock(&clock_);
    // The game's own keyed texts, in the language this world's fresh save starts in.
    LocalizationManager::SetResource(ShippedData().keyedTexts);
    LocalizationManager::Reset();
}

TestWorld::~TestWorld() {
    // The runtime goes first, so objects being torn down can still reach the store and clock.
    runtime_.reset();
    engine::Services::SetStore(nullptr);
    engine::Services::SetClock(nullptr);
}

void TestWorld::Build(std::function<void()> build) {
    build_ = std::move(build);
    if (build_) build_();
}

void TestWorld::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime_->Step(kFrame);
}

void TestWorld::Advance(double seconds) {
    // The small margin keeps rounding in the summed frame times from costing an extra step.
    const double end = runtime_->time() + seconds - 1e-6;
    while (runtime_->time() < end)
        runtime_->Step(kFrame);
}

void TestWorld::Restart(double awaySeconds) {
    runtime_->Quit();
    runtime_.reset();
    StartAgain(awaySeconds);
}

void TestWorld::Kill(double awaySeconds) {
    std::vector<engine::KeyValueStore::Entry> kept;
    // Copied before teardown, so anything written while objects are destroyed is discarded.
    for (const auto& [key, entry] : store_.Kept())
        kept.push_back(entry);
    runtime_.reset();
    store_.ReplaceAll(std::move(kept));
    StartAgain(awaySeconds);
}

void TestWorld::StartAgain(double awaySeconds) {
    clock_.Move(awaySeconds);
    runtime_ = std::make_unique<engine::Runtime>();
    if (build_) build_();
}

}  // namespace kestra::testing
