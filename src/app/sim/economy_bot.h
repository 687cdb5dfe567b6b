// The economy bot: plays the real game headless for weeks of sessions, greedily, and records it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/sim/sim_record.h"

namespace kestra::app::sim {

struct SimSettings {
    int days = 30;
    uint64_t seed = 1;
    // The data folder; empty takes the one the build was made with.
    std::string dataDir;
    // A player's day: short sessions at these local hours, the app closed in between.
    std::vector<double> sessionHours = {8.0, 12.5, 18.0, 21.5};
    double sessionSeconds = 300.0;
    // Game time of one frame while the bot acts; waiting frames are as long as the engine allows.
    float frameSeconds = 1.0f / 30.0f;
    // After each session: sessions done, sessions in all.
    std::function<void(int, int)> progress;
};

// Plays `settings.days` play days on a fresh save in memory and returns what happened. Throws
// DataError when the data is bad.
SimResult RunSimulation(const SimSettings& settings);

}  // namespace kestra::app::sim
