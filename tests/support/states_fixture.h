// The states tests' world: stub scenes for the start-up path, a host bridge and a loading log.
#pragma once

#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/game_object.h"
#include "support/test_world.h"

namespace kestra {
class Constant;
}

namespace kestra::testing {

// When the loading events were posted, in game seconds.
struct LoadingLog {
    std::vector<double> shown;               // OnShowLoading with isShow
    std::vector<double> hidden;              // OnShowLoading without
    std::vector<double> animEnd;             // OnAnimationEndLoading
    std::vector<std::string> progressAtEnd;  // the percentage text when the screen closed
};

// A small decor catalogue with known numbers: room 0 holds a Gem variant (price 10, 1 gem a
// minute), a second Gem variant and an Ads variant needing 3 videos; rooms 1..4 one Gem variant.
Pelmore::DecoHouse::DataDecoRoom SmallDecorCatalogue();

// The scenes of the game with stub content where other areas build the real thing:
// "health" and "SceneDecorRoom" as the game builds them; "MainUI" with the state managers, the
// loading and start screens, the data holder and hidden decor templates; "GamePlay_Kestra" with
// the wallet, a "UIMain" whose children start hidden, the decor screen and a trigger that runs
// the data step once (SetDataFail); "SceneFarm" with one object.
class StatesWorld {
  public:
    explicit StatesWorld(const std::string& channel = "none", int age = 18);
    ~StatesWorld();

    TestWorld world;
    LoadingLog log;
    Constant* host = nullptr;
    // The catalogue the data holder gets (the shipped one when empty).
    Pelmore::DecoHouse::DataDecoRoom catalogue = SmallDecorCatalogue();

    void SetLoadTime(const std::string& scene, float seconds);
    // Health::Initialize and the first frame.
    void Boot();
    // Presses the start button of the start screen.
    void PressStart();
    // Boot, start, and run until the farm's loading screen has closed.
    void StartToFarm();
    // Steps frames until `done` holds or `seconds` have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    double now() const;
    bool SceneLoaded(const std::string& name) const;
    std::string ActiveScene() const;

  private:
    void RegisterScenes();
    void Listen();
};

}  // namespace kestra::testing
