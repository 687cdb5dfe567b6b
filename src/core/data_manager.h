// DataManager: holds the game's data tables and the world templates, and counts the starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra {

// The tables come from the loader through the scene builder (SetData); the only change made to
// them at run time is the one-time scaling of production times by Config_Time.
class DataManager : public engine::Component {
    KESTRA_COMPONENT(DataManager)
    KESTRA_FIELDS(dataProduct, dataMission, DataDeco, dataLevelUp, dataOders, dataOders2,
                  listnameCustomer, testDataa, productTemplates, fruitTemplates, decorTemplates)
  public:
    static DataManager* instance;

    // Runs once the production times are scaled: the game-state code sets it to start its
    // start-up routine LoadFarm (LoadMain, 2 seconds, SceneFarm) and clears it when it goes.
    // Nothing runs while it is empty; the call is logged.
    static std::function<void()> onConfigured;

    DataProduct dataProduct;
    DataMission dataMission;
    Pelmore::DecoHouse::DataDecoRoom DataDeco;
    std::vector<levelUp> dataLevelUp;
    std::vector<DataOder> dataOders;
    std::vector<DataOder2> dataOders2;
    std::vector<std::string> listnameCustomer;
    bool testDataa = false;

    // Hidden template objects built by the scene layer from the looks; game code takes copies
    // through SCR_Pool::GetFreeObject. productTemplates[id]; fruitTemplates[id] is the fallen
    // fruit of a tree product when it looks different (null: use the product's template);
    // decorTemplates[room][variant].
    std::vector<engine::GameObject*> productTemplates;
    std::vector<engine::GameObject*> fruitTemplates;
    std::vector<std::vector<engine::GameObject*>> decorTemplates;

    DataManager() = default;
    ~DataManager() override;

    // Takes the tables as loaded; the rest of GameData (looks, texts) belongs to others.
    void SetData(const GameData& data);

    // Publishes the instance, gives a first start its wallet and counts the start.
    void Awake() override;
    void OnDestroy() override;

    // A uniformly drawn customer name ("" when the list is empty).
    std::string RandomName() const;

    // timeProduce <- Config_Time x whole seconds of timeProduce, for every product, then
    // onConfigured. Only the first call acts: scaling twice would compound the factor and start
    // the start-up sequence twice.
    void Config_TimeAllProduct();
    bool configured() const { return configured_; }

    // The level row serving `level` (clamped into the table); null when the table is empty.
    const levelUp* LevelRow(int level) const;
    // The order-board row serving `level` (row level - 1, clamped); null when the table is empty.
    const DataOder* OderRow(int level) const;
    // Template of a product's world object, and of its fallen fruit; null when none was built.
    engine::GameObject* ProductTemplate(int idProduct) const;
    engine::GameObject* FruitTemplate(int idProduct) const;
    engine::GameObject* DecorTemplate(int room, int variant) const;

    // Row indices: clamp(level, 0, rows - 1) and clamp(level - 1, 0, rows - 1); 0 when rows < 1.
    static int LevelRowIndex(int level, int rows);
    static int OderRowIndex(int level, int rows);

  private:
    bool configured_ = false;
};

}  // namespace kestra
