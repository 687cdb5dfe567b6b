// The panels that open on a close-up of their building or customer give the view back however
// they hide: their close button, a deed that closes them in the tutorial, an answer to the
// customer, a trip to the decor room. Played in the real game, walking into the zones.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "core/game_state_manager.h"
#include "core/player_pref_save.h"
#include "engine/camera/virtual_camera.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "farm/machine_controller.h"
#include "scenes/farm_layout.h"
#include "scenes/played_session.h"
#include "scenes/scene_query.h"
#include "trade/customer_controller.h"
#include "ui/base_ui.h"
#include "ui/game_manager.h"
#include "world/camera_overview.h"

namespace kestra {
namespace {

using testing::RunFor;
using testing::RunUntil;

// Runs a table of cases, each with a mission and level, a building or customer to walk up to, the
// panel this opens and the act that hides it. Each case boots its own session, writes the progress
// on the start screen, enters the farm and puts the farmer in the trigger zone. Panel and close-up
// must both be on before the act and both off shortly after it; later the main camera must be live
// and the controls free. The helpers reach the running game through global lookups and singletons,
// so they work only while a session is up.
constexpr int kBakeryPlot = 0;

// The steps are functions because the table is built before the first session boots, when none of
// the objects they look up exist yet.
struct CloseUpCase {
    const char* name;
    int mission;
    int level;
    // After the farm is up, before the farmer walks in.
    std::function<void()> prepare;
    // The object whose zone opens the panel, and the panel.
    std::function<engine::GameObject*()> building;
    const char* panel;
    // What hides the panel.
    std::function<void(app::GameSession&)> hide;
    // Chooses the camera CloseUpShown looks at: virtualCameraCustomer when true, virtualCamera
    // otherwise. Standing last with a default, it can be left out of the building cases.
    bool customer = false;
};

// Takes the first match that is both shown and interactable, so hidden buttons of the same name
// are passed over. Finding none marks the test failed but does not stop it, and the checks after
// the press still run.
bool Press(const std::string& button) {
    for (engine::Button* b : scenes::FindButtons(button)) {
        if (scenes::Shown(b->gameObject()) && b->IsInteractable()) {
            b->onClick.Invoke();
            return true;
        }
    }
    ADD_FAILURE() << "no pressable " << button;
    return false;
}

engine::GameObject* Named(const char* name) {
    return engine::FindObject(name);
}

bool PanelOpen(const char* name) {
    engine::GameObject* obj = engine::FindObject(name);
    auto* frame = obj != nullptr ? obj->GetComponent<BaseUI>() : nullptr;
    // Open means that the panel's canvas group takes input, not merely that the object exists. A
    // missing object, frame or group counts as closed.
    return frame != nullptr && frame->canvasGroup != nullptr && frame->canvasGroup->interactable;
}

bool CloseUpShown(bool customer) {
    CameraOverview* director = CameraOverview::instance;
    // No director means no close-up. That alone would satisfy the check after hiding, which is why
    // the test first asserts that the close-up is there.
    if (director == nullptr) return false;
    engine::VirtualCamera* cam =
        customer ? director->virtualCameraCustomer : director->virtualCamera;
    return cam != nullptr && cam->gameObject().activeSelf();
}

// The farmer stands in the object's trigger zone.
void WalkInto(app::GameSession& session, engine::GameObject& obj) {
    engine::Collider* zone = scenes::TriggerZoneOf(obj);
    ASSERT_NE(zone, nullptr) << obj.name() << " has no zone";
    engine::GameObject* farmer = session.Farmer();
    ASSERT_NE(farmer, nullptr);
    const engine::Vector3 c = zone->bounds().center();
    // Only x and z change; the farmer keeps its own height. The 0.2 s that follow, about 12
    // frames, let the game notice the overlap and open the panel.
    farmer->transform().SetPosition({c.x, farmer->transform().position().y, c.z});
    RunFor(session, 0.2);
}

void Give(int id, int count) {
    PlayerPrefSave::ChangeTotalProduct(id, count);
}

MachineController* Bakery() {
    engine::GameObject* obj = engine::FindObject(scenes::kBakery);
    return obj != nullptr ? obj->GetComponent<MachineController>() : nullptr;
}

const std::vector<CloseUpCase>& Cases() {
    // Built once and shared by all cases. The lambdas capture nothing and look their objects up at
    // each call, so no pointer from an earlier session is kept.
    static const std::vector<CloseUpCase> list = {
        {"the machine panel's close button", 9, 5, nullptr, [] { return Named(scenes::kBakery); },
         "UIMachine", [](app::GameSession&) { Press("UIMachine/Window/BtnClose"); }},
        {"collecting the first bread closes the machine panel", 5, 3,
         [] {
             Give(kProductWheat, 2);
             Give(kProductEgg, 1);
             // The goods are given before this call so that production has stock to draw on, and
             // UseGem comes after it because it speeds up a production already started.
             Bakery()->GetMaterialAndProduce(kBakeryPlot);
             Bakery()->UseGem();
         },
         [] { return Named(scenes::kBakery); }, "UIMachine",
         [](app::GameSession& session) {
             // The speed-up finishes the bread at the countdown's next tick.
             RunFor(session, 1.5);
             // Press accepts only a shown, interactable button, so the bread has to be finished by
             // now.
             Press("Row0/Unlock/BtnHarvest");
         }},
        {"the order board's close button", 9, 5, nullptr,
         [] { return Named(scenes::kOderHouseName); }, "UIOder",
         [](app::GameSession&) { Press("UIOder/Window/BtnClose"); }},
        {"delivering the tutorial order closes the board", 6, 3,
         [] {
             Give(kProductEgg, 6);
             Give(kProductBread, 1);
         },
         [] { return Named(scenes::kOderHouseName); }, "UIOder",
         [](app::GameSession&) { Press("ItemOder0/BtnClaim"); }},
        {"the storage's close button", 9, 5, nullptr,
         [] { return Named(scenes::kStorageHouseName); }, "UIStorageHouse",
         [](app::GameSession&) { Press("UIStorageHouse/Window/BtnClose"); }},
        {"selling to the customer", 7, 4, [] { Give(kProductEgg, 2); },
         [] { return Named("customer0"); }, "UICustomer",
         [](app::GameSession&) { Press("UICustomer/Edge/Box/BtnSell"); }, true},
        {"sending the customer away", 7, 4, nullptr, [] { return Named("customer0"); },
         "UICustomer", [](app::GameSession&) { Press("UICustomer/Edge/Box/BtnRefuse"); }, true},
        {"going to the decor room with the board open", 9, 5, nullptr,
         [] { return Named(scenes::kOderHouseName); }, "UIOder",
         [](app::GameSession&) { GameStateManager::SceneDecoRoom(); }},
    };
    return list;
}

TEST(PanelCloseUpTest, EveryWayAPanelHidesGivesBackItsCloseUp) {
    for (const CloseUpCase& c : Cases()) {
        // Names the case in every failure message of this pass. A failed ASSERT leaves the whole
        // test, so the cases after it do not run.
        SCOPED_TRACE(c.name);
        app::GameSession session(app::SessionOptions{});
        session.Boot();
        ASSERT_TRUE(RunUntil(
            session, [&] { return session.Phase() == "MainUI"; }, 10.0));
        // Written once the start screen is up and before the farm is entered, so that the farm
        // starts with this mission and level.
        PlayerPrefSave::SetIdMissionCurrent(c.mission);
        PlayerPrefSave::SetLevelCurrent(c.level);
        for (const char* plot : {"HenHouse", "Machine_Bakery"})
            PlayerPrefSave::UnlockItem(plot);
        ASSERT_NO_FATAL_FAILURE(testing::StartToFarm(session));
        // Zones open a moment after the farm; the tutorial customer arrives after 2 s.
        RunFor(session, 2.5);
        // Cases with nothing to prepare hold nullptr, and calling an empty std::function would
        // throw.
        if (c.prepare) c.prepare();
        engine::GameObject* building = c.building();
        ASSERT_NE(building, nullptr);
        // An ASSERT inside WalkInto returns only from that helper; this wrapper makes it end the
        // test too.
        ASSERT_NO_FATAL_FAILURE(WalkInto(session, *building));
        // Without this, a panel that never opened would pass the check that it closed.
        ASSERT_TRUE(PanelOpen(c.panel)) << c.panel << " did not open";
        ASSERT_TRUE(CloseUpShown(c.customer)) << "no close-up while " << c.panel << " is open";

        c.hide(session);
        // About 6 frames: the close-up has to go along with the panel, not some time later.
        RunFor(session, 0.1);
        EXPECT_FALSE(PanelOpen(c.panel)) << c.panel << " stayed open";
        EXPECT_FALSE(CloseUpShown(c.customer)) << "the close-up stayed after " << c.name;
        // Back on the farm, the following camera is the live one and the farmer can walk.
        if (GameStateManager::CurrentState() == GameState::SceneDecorRoom) {
            // The decor case waits for the room to be up before asking for the farm again, so that
            // the last checks run on the farm in every case.
            ASSERT_TRUE(RunUntil(
                session, [&] { return session.Phase() == "decor"; }, 30.0));
            GameStateManager::SceneFarm();
            ASSERT_TRUE(session.RunUntilFarm(60.0)) << "stuck at phase " << session.Phase();
        }
        // The main camera and the controls get a further 3.5 s to come back, far longer than the
        // close-up had to disappear.
        RunFor(session, 3.5);
        ASSERT_NE(CameraOverview::instance, nullptr);
        EXPECT_TRUE(CameraOverview::instance->mainCam->IsLive());
        EXPECT_FALSE(GameManager::instance->pauseControl);
    }
}

}  // namespace
}  // namespace kestra
