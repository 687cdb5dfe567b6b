#include "scenes/main_ui_scene.h"

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/data_tables.h"
#include "core/event_dispatcher.h"
#include "core/remote_config_manager.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "host/reward_node.h"
#include "presentation/anim_appear_deco.h"
#include "scenes/builder_kit.h"
#include "scenes/hud_builders.h"
#include "scenes/presentation_builders.h"
#include "scenes/save_builders.h"
#include "scenes/states_builders.h"
#include "ui/ui_loading.h"

namespace kestra::scenes {

namespace {

// World sizes of the looks (which are about one unit tall): a product on a shelf or in a
// basket, a piece of furniture in the room.
constexpr float kProductScale = 0.6f;
constexpr float kDecorScale = 2.0f;

// The bus is made here, on purpose, and kept: listeners of every later scene register on it,
// and one made on demand inside the farm would die with the farm and drop them all.
void KeepEventBus() {
    if (Observer::EventDispatcher::HasInstance()) {
        engine::DontDestroyOnLoad(Observer::EventDispatcher::Instance().gameObject());
        return;
    }
    engine::GameObject& obj = engine::CreateGameObject(Observer::EventDispatcher::kObjectName);
    obj.AddComponent<Observer::EventDispatcher>();
    engine::DontDestroyOnLoad(obj);
}

// A hidden object showing a look, for the game to copy through the pool.
engine::GameObject& LookTemplate(const std::string& name, engine::Transform& parent,
                                 const ModelLook* look, float scale) {
    engine::GameObject& obj = engine::CreateGameObject(name, &parent);
    auto& mesh = obj.AddComponent<engine::MeshRenderer>();
    if (look != nullptr) mesh.parts = LookParts(*look, scale);
    obj.SetActive(false);
    return obj;
}

// A decor piece: the room places the template's copy where it belongs, and the model inside it
// drops in from above with a puff each time it is placed.
engine::GameObject& DecorTemplate(const std::string& name, engine::Transform& parent,
                                  const ModelLook* look) {
    engine::GameObject& obj = engine::CreateGameObject(name, &parent);
    engine::GameObject& model = engine::CreateGameObject("Model", &obj.transform());
    auto& mesh = model.AddComponent<engine::MeshRenderer>();
    if (look != nullptr) mesh.parts = LookParts(*look, kDecorScale);
    model.AddComponent<AnimAppearDeco>();
    obj.SetActive(false);
    return obj;
}

// Product models (pens, machines, baskets) and decor models, one per product and per variant.
void BuildTemplates(DataManager& dm, const GameData& data) {
    engine::GameObject& root = engine::CreateGameObject("Templates");
    dm.productTemplates.clear();
    for (size_t id = 0; id < data.dataProduct.listProduct.size(); ++id) {
        const ItemProduct& product = data.dataProduct.listProduct[id];
        dm.productTemplates.push_back(
            &LookTemplate("Product_" + std::to_string(id), root.transform(),
                          data.FindLook(product.obj.name), kProductScale));
    }
    // Trees drop copies of their own fruit: no separate fallen-fruit models.
    dm.fruitTemplates.clear();
    dm.decorTemplates.clear();
    for (size_t r = 0; r < data.DataDeco.listItemDeco.size(); ++r) {
        std::vector<engine::GameObject*> row;
        const auto& variants = data.DataDeco.listItemDeco[r].listDeco;
        for (size_t v = 0; v < variants.size(); ++v)
            row.push_back(&DecorTemplate("Deco_" + std::to_string(r) + "_" + std::to_string(v),
                                         root.transform(), data.FindLook(variants[v].obj.name)));
        dm.decorTemplates.push_back(std::move(row));
    }
}

void BuildManagers(const GameData& data) {
    engine::LifecycleHold hold;
    KeepEventBus();
    engine::GameObject& dataObj = engine::CreateGameObject("DataManager");
    auto& dm = dataObj.AddComponent<DataManager>();
    dm.SetData(data);
    BuildTemplates(dm, data);
    auto& remote =
        engine::CreateGameObject("RemoteConfigManager").AddComponent<RemoteConfigManager>();
    remote.default_Config_Time = data.default_Config_Time;
    // The host calls back by name on this node; it keeps itself across loads.
    engine::CreateGameObject("RewardNode").AddComponent<RewardNode>();
}

}  // namespace

void MainUIScene(engine::Scene&, const SceneContext& context) {
    if (context.data != nullptr) BuildManagers(*context.data);
    if (context.data != nullptr) BuildLanguageManager(nullptr, *context.data);
    BuildAudioManager(nullptr);
    BuildStateManagers();

    // Above the HUD (which sits at 10): the loading screen covers every scene change, and
    // notices float over any open panel.
    engine::Canvas& canvas = BuildStatesCanvas("CanvasMainUI", 50);
    UILoading& loading = BuildLoadingScreen(canvas);
    BuildStartScreen(canvas, loading);
    BuildSaveRescuePanel(canvas);
    BuildNotice(canvas);
    BuildSaveGuard(canvas);
}

}  // namespace kestra::scenes
