/*
 * Builds a small playable start-up world out of registered scene builders and keeps a log of when
 * the loading screen opened, closed and finished. The constructor puts the event bus and the host
 * bridge in the persistent scene, registers the builders and then subscribes; the tests then drive
 * time through Boot, PressStart and RunUntil. Builders run later than they are registered, so they
 * read the world's members as they stand at that moment. The bus has to exist before the listeners
 * are added. Times in the log come from the runtime's game clock, the same one RunUntil measures
 * its limit with.
 */
#include "support/states_fixture.h"

#include <any>
#include <functional>

#include "core/data_manager.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/remote_config_manager.h"
#include "core/ui_controller.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "host/constant.h"
#include "host/health.h"
#include "scenes/scene_names.h"
#include "scenes/states_builders.h"
#include "ui/ui_loading.h"

namespace kestra::testing {

namespace {

// Stands for what brings the gameplay scene up on a device: the data step, once.
class DataStepTrigger : public engine::Component {
    // Needs the manager that the MainUI builder creates; with no instance set, Start does nothing
    // and the data step does not run.
    KESTRA_COMPONENT(DataStepTrigger)
    KESTRA_FIELDS()
  public:
    void Start() override {
        if (RemoteConfigManager::instance != nullptr) RemoteConfigManager::instance->SetDataFail();
    }
};

// Makes one decor item with the same text in all three name slots, so a test reads the same name
// in whichever language is active. The icon name is derived: "bedA" gives "icon_bedA". For an Ads
// item the price argument carries the number of videos, not gems.
Pelmore::DecoHouse::ItemDeco Variant(const std::string& name,
                                     Pelmore::DecoHouse::TypeUnlockDecoRoom type, float price,
                                     float idleGem) {
    Pelmore::DecoHouse::ItemDeco item;
    item.name = {name, name, name};
    item.typeUnlock = type;
    item.price = price;
    item.idleGem = idleGem;
    item.levelUnlock = 1;
    item.icon.name = "icon_" + name;
    return item;
}

}  // namespace

// Yields five rooms holding seven variants in all: three in room 0 and one in each of the others.
// Room 0 alone has differing names per language, so it is the one that can show a language switch.
Pelmore::DecoHouse::DataDecoRoom SmallDecorCatalogue() {
    using Pelmore::DecoHouse::TypeUnlockDecoRoom;
    Pelmore::DecoHouse::DataDecoRoom data;
    Pelmore::DecoHouse::ItemRoom room0;
    room0.name = {"卧室", "Bedroom", "Phòng ngủ"};
    room0.listDeco = {Variant("bedA", TypeUnlockDecoRoom::Gem, 10, 1),
                      Variant("bedB", TypeUnlockDecoRoom::Gem, 20, 0.5f),
                      Variant("bedC", TypeUnlockDecoRoom::Ads, 3, 0.25f)};
    data.listItemDeco.push_back(room0);
    // For r = 2 this adds "Room2" with the single variant "item2", at price 5 and 0.1 idle gems.
    // Starting at 1 keeps the number in the name equal to the room's index in the list.
    for (int r = 1; r < 5; ++r) {
        Pelmore::DecoHouse::ItemRoom room;
        const std::string name = "Room" + std::to_string(r);
        room.name = {name, name, name};
        room.listDeco = {Variant("item" + std::to_string(r), TypeUnlockDecoRoom::Gem, 5, 0.1f)};
        data.listItemDeco.push_back(room);
    }
    return data;
}

// World is a member, so its runtime already exists when this body runs. No scene is loaded here,
// which leaves a test free to change the catalogue, the host fields or the load times before Boot.
StatesWorld::StatesWorld(const std::string& channel, int age) {
    engine::Runtime& rt = world.runtime();
    // The bus and the host bridge outlive every scene, as they do on a device.
    rt.CreateObject(Observer::EventDispatcher::kObjectName, nullptr, &rt.persistentScene())
        .AddComponent<Observer::EventDispatcher>();
    engine::GameObject& hostObj = rt.CreateObject("Constant", nullptr, &rt.persistentScene());
    host = &hostObj.AddComponent<Constant>();
    host->isTest = false;
    host->sChannel = channel;
    host->nAge = age;
    RegisterScenes();
    // Comes after the dispatcher was added above, because the listeners register on its instance.
    Listen();
}

StatesWorld::~StatesWorld() = default;

void StatesWorld::Listen() {
    auto& bus = Observer::EventDispatcher::Instance();
    bus.RegisterListener(EventID::OnShowLoading,
                         Observer::Callback::Keyed(this, 1, [this](const std::any& p) {
                             // The pointer form of any_cast gives null for another payload type,
                             // so such a post is skipped rather than throwing.
                             const auto* msg = std::any_cast<MessageUILoading>(&p);
                             if (msg == nullptr) return;
                             (msg->isShow ? log.shown : log.hidden).push_back(now());
                         }));
    bus.RegisterListener(
        EventID::OnAnimationEndLoading, Observer::Callback::Keyed(this, 2, [this](const std::any&) {
            log.animEnd.push_back(now());
            const UILoading* loading = UILoading::instance;
            // One text is stored per animEnd entry, so both lists share an index. An empty string
            // stands for a missing loading screen or missing percentage text, which keeps them the
            // same length.
            log.progressAtEnd.push_back(loading != nullptr && loading->txtProgress != nullptr
                                            ? loading->txtProgress->text
                                            : std::string());
        }));
}

// Ties each scene name and build index to a builder. Only the MainUI builder captures this world,
// since it needs the catalogue; the other builders take nothing from it.
void StatesWorld::RegisterScenes() {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.Register(scenes::kHealth, scenes::kBuildIndexHealth, scenes::BuildHealthScene);
    scenes.Register(scenes::kMainUI, scenes::kBuildIndexMainUI, [this](engine::Scene&) {
        engine::LifecycleHold hold;
        scenes::BuildStateManagers();
        engine::GameObject& data = engine::CreateGameObject("DataManager");
        auto& dm = data.AddComponent<DataManager>();
        dm.SetData(ShippedData());
        // Must follow SetData, because it replaces just the decor table of the shipped data. The
        // catalogue is read when the scene is built, so edits made after construction still count.
        if (!catalogue.listItemDeco.empty()) dm.DataDeco = catalogue;
        // Hidden decor looks, one per variant.
        engine::GameObject& templates = engine::CreateGameObject("DecorTemplates");
        // The rows mirror DataDeco: decorTemplates[r][v] is the look of variant v in room r, named
        // for example "Deco_0_2". The sizes come from DataDeco after the replacement above, so the
        // small catalogue gives rows of 3, 1, 1, 1 and 1.
        dm.decorTemplates.clear();
        for (size_t r = 0; r < dm.DataDeco.listItemDeco.size(); ++r) {
            std::vector<engine::GameObject*> row;
            for (size_t v = 0; v < dm.DataDeco.listItemDeco[r].listDeco.size(); ++v) {
                engine::GameObject& t = engine::CreateGameObject(
                    "Deco_" + std::to_string(r) + "_" + std::to_string(v), &templates.transform());
                t.AddComponent<engine::MeshRenderer>();
                // Each template is switched off itself, not through its parent, which stays
                // active.
                t.SetActive(false);
                row.push_back(&t);
            }
            dm.decorTemplates.push_back(row);
        }
        engine::CreateGameObject("RemoteConfigManager").AddComponent<RemoteConfigManager>();
        engine::Canvas& canvas = scenes::BuildStatesCanvas("CanvasMainUI", 50);
        UILoading& loading = scenes::BuildLoadingScreen(canvas);
        scenes::BuildStartScreen(canvas, loading);
    });
    scenes.Register(scenes::kGamePlay, scenes::kBuildIndexGamePlay, [](engine::Scene&) {
        engine::LifecycleHold hold;
        engine::CreateGameObject("UIController").AddComponent<UIController>();
        engine::GameObject& uiMain = engine::CreateGameObject("UIMain");
        for (const char* part : {"UIFarmButtons", "UIDecorButtons"})
            engine::CreateGameObject(part, &uiMain.transform()).SetActive(false);
        engine::Canvas& canvas = scenes::BuildStatesCanvas("CanvasGamePlay", 10);
        scenes::BuildDecorScreen(canvas);
        engine::CreateGameObject("DataStep").AddComponent<DataStepTrigger>();
    });
    scenes.Register(scenes::kSceneFarm, scenes::kBuildIndexSceneFarm,
                    [](engine::Scene&) { engine::CreateGameObject("FarmGround"); });
    scenes.Register(scenes::kSceneDecorRoom, scenes::kBuildIndexSceneDecorRoom,
                    scenes::BuildDecorRoomScene);
}

void StatesWorld::SetLoadTime(const std::string& scene, float seconds) {
    engine::SceneManager::Get().SetLoadTime(scene, seconds);
}

void StatesWorld::Boot() {
    Health::Initialize();
    world.Frames(2);
}

// Invokes the click handler directly, without a pointer, so visibility and interactability are not
// checked. If no such object is found, the call silently does nothing.
void StatesWorld::PressStart() {
    engine::GameObject* start = engine::FindObject("BtnStart");
    if (start == nullptr) return;
    start->GetComponent<engine::Button>()->onClick.Invoke();
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the limit, so a change made by the last frame still counts.
bool StatesWorld::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = now() + seconds;
    while (now() < end) {
        if (done()) return true;
        world.Frames(1);
    }
    return done();
}

// The count covers the whole log since construction, so this fits a fresh world. Running out of
// the 30 seconds is not reported; a test that depends on arrival should check the log or
// SceneLoaded.
void StatesWorld::StartToFarm() {
    Boot();
    world.Advance(1.0);
    PressStart();
    // The gameplay load, then the farm load: two closings of the loading screen.
    RunUntil([this] { return log.animEnd.size() >= 2; }, 30.0);
}

// The cast is needed because runtime() has no const form; only the time is read.
double StatesWorld::now() const {
    return const_cast<TestWorld&>(world).runtime().time();
}

bool StatesWorld::SceneLoaded(const std::string& name) const {
    return engine::SceneManager::Get().GetSceneByName(name) != nullptr;
}

// Gives an empty string when there is no active scene.
std::string StatesWorld::ActiveScene() const {
    engine::Scene* s = engine::SceneManager::Get().GetActiveScene();
    return s != nullptr ? s->name() : std::string();
}

}  // namespace kestra::testing
