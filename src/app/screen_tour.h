// The screens a player meets, as scripted runs of the game: the screenshots tool photographs
// them and the language test reads every text they show.
#pragma once

#include <functional>
#include <vector>

namespace kestra::app {

// One run of the game on a fresh save: `prepare` fills the save once the start screen is up
// (after the first start has written the starting wallet), then the script plays; its `shot`
// lines name files inside the output folder.
struct ScreenScenario {
    const char* name;
    std::function<void()> prepare;
    const char* script;
    // Play on the simulated host, whose adverts the game shows itself.
    bool hostSim = false;
};

// From the advice screen to the decor room, each building's panel on a walk of its own.
const std::vector<ScreenScenario>& ScreenTour();

}  // namespace kestra::app
