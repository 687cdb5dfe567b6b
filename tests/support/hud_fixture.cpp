/*
 * Builds the gameplay HUD with all its popups over a minimal set of managers, and counts what the
 * HUD posts. Build makes the managers first, then the canvas and its panels, then the listeners,
 * and last the test's own extras, before one frame is run. Tests then drive the HUD through
 * EndLoading and Post, which go through the shared event dispatcher, and read the public pointers
 * and records.
 */
#include "support/hud_fixture.h"

#include <any>
#include <utility>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "host/constant.h"
#include "presentation/language_manager.h"
#include "ui/game_manager.h"

namespace kestra::testing {

// The tables are copied into the fixture, so a test can edit them before Build without touching
// the shipped ones.
HudWorld::HudWorld() : data(ShippedData()) {}

HudWorld::~HudWorld() {
    // The world is declared before the records and so is destroyed after them; the flag keeps late
    // posts from writing into a vector that no longer exists.
    closing_ = true;
}

void HudWorld::Build(std::function<void()> extra) {
    world.Build([this, extra] {
        {
            // The hold ends with this block, before the canvas and panels are built, so the
            // managers are fully wired by then.
            engine::LifecycleHold hold;
            engine::CreateGameObject("DataManager").AddComponent<DataManager>().SetData(data);
            engine::CreateGameObject("GameStateManager").AddComponent<GameStateManager>();
            engine::CreateGameObject("Constant").AddComponent<Constant>();
            // The language manager points at the fixture's own table, so edits to the data's
            // language rows reach it.
            engine::CreateGameObject("LanguageManager").AddComponent<LanguageManager>().Language =
                &data.language;
            farmer = &engine::CreateGameObject("Farmer");
            farmer->SetTag("MainPlayer");
            arrow3D = &engine::CreateGameObject("Arrow3D");
            arrow3D->SetActive(false);
            gm = &engine::CreateGameObject("GameManager").AddComponent<GameManager>();
            gm->player = &farmer->transform();
            gm->objArrow = arrow3D;
        }
        canvas = &scenes::BuildHudCanvas();
        // Built before the main HUD, whose settings take a pointer to the shop.
        shop = &scenes::BuildGemShop(*canvas);
        scenes::MainHudSettings settings;
        settings.gemShop = shop;
        hud = &scenes::BuildMainHud(*canvas, settings);
        noti = &scenes::BuildNotice(*canvas);
        levelUp = &scenes::BuildLevelUpPopup(*canvas);
        mission = &scenes::BuildMissionPanel(*canvas);
        rewards = scenes::BuildRewardPopups(*canvas);

        auto& bus = Observer::EventDispatcher::Instance();
        bus.RegisterListener(EventID::ViewCameraFollowName,
                             Observer::Callback::Keyed(this, 1, [this](const std::any& p) {
                                 if (!closing_)
                                     cameraNames.push_back(std::any_cast<std::string>(p));
                             }));
        bus.RegisterListener(EventID::OnChangeTutorial,
                             Observer::Callback::Keyed(this, 2, [this](const std::any&) {
                                 if (!closing_) ++tutorialPosts;
                             }));
        bus.RegisterListener(EventID::OnShowUIAction,
                             Observer::Callback::Keyed(this, 3, [this](const std::any& p) {
                                 if (closing_) return;
                                 // Offers being shown are passed over; only posts that close the
                                 // action panel are counted.
                                 if (!std::any_cast<const MessageUIAction&>(p).isShow)
                                     ++actionCloses;
                             }));
        if (extra) extra();
    });
    world.Frames(1);
}

void HudWorld::EndLoading(GameState state) {
    // The state is set before the event is posted, so listeners to the end of loading already find
    // the new one. None leaves the state as it was and only posts.
    switch (state) {
        case GameState::LoadMain:
            GameStateManager::LoadMain();
            break;
        case GameState::SceneFarm:
            GameStateManager::SceneFarm();
            break;
        case GameState::SceneDecorRoom:
            GameStateManager::SceneDecoRoom();
            break;
        case GameState::None:
            break;
    }
    Post(EventID::OnAnimationEndLoading);
}

void HudWorld::Post(EventID id, const std::any& payload) {
    Observer::EventDispatcher::Instance().PostEvent(id, payload);
}

}  // namespace kestra::testing
