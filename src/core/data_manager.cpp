/*
 * Holds the loaded tables behind one global instance and answers lookups into them with clamped or
 * bounds-checked indices. SetData fills the tables, Awake publishes the instance and settles the
 * wallet and the start count, and Config_TimeAllProduct then scales the production times once and
 * hands control to onConfigured. Row lookups return pointers into the manager's own vectors, so
 * such a pointer is good only until SetData replaces the tables.
 */
#include "core/data_manager.h"

#include <cmath>

#include "core/player_pref_save.h"
#include "core/remote_config_manager.h"
#include "engine/debug_log.h"
#include "engine/random.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"

namespace kestra {

DataManager* DataManager::instance = nullptr;
std::function<void()> DataManager::onConfigured;

DataManager::~DataManager() {
    // Another manager may have published itself since, so only the current holder clears the
    // pointer.
    if (instance == this) instance = nullptr;
}

// Leaves configured_ alone, so tables handed over after Config_TimeAllProduct has run stay
// unscaled.
void DataManager::SetData(const GameData& data) {
    dataProduct = data.dataProduct;
    dataMission = data.dataMission;
    DataDeco = data.DataDeco;
    dataLevelUp = data.dataLevelUp;
    dataOders = data.dataOders;
    dataOders2 = data.dataOders2;
    listnameCustomer = data.listnameCustomer;
    testDataa = data.testDataa;
}

void DataManager::Awake() {
    instance = this;
    // A fresh install starts with its wallet; the store's own defaults are only for reads
    // made before this.
    // A start count that reads 0 beside a saved wallet is a damaged counter, not a fresh install:
    // seeding then would wipe the player's gold and gems.
    const bool firstStart = PlayerPrefSave::CountPlayGame() == 0;
    const bool walletSaved = engine::Services::Store().HasKey("Gold");
    if (firstStart && walletSaved) {
        engine::Debug::Log(
            "DataManager: the start count reads 0 but a wallet is saved; keeping it");
    }
    if (firstStart && !walletSaved) {
        PlayerPrefSave::SetGem(5);
        PlayerPrefSave::SetGold(400);
        PlayerPrefSave::SetTimeTotalIdleDeco(PlayerPrefSave::NowText());
    }
    // Raised last, because the first-start test above needs the old count.
    PlayerPrefSave::SetCountPlayGame(PlayerPrefSave::CountPlayGame() + 1);
}

void DataManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string DataManager::RandomName() const {
    if (listnameCustomer.empty()) return {};
    const int count = static_cast<int>(listnameCustomer.size());
    // The upper bound must be exclusive here: with 3 names only 0, 1 and 2 are valid.
    return listnameCustomer[static_cast<size_t>(engine::Random::Range(0, count))];
}

void DataManager::Config_TimeAllProduct() {
    if (configured_) {
        engine::Debug::LogWarning("Config_TimeAllProduct: production times are already scaled");
        return;
    }
    // Set before onConfigured runs, so a call made from inside it stops at the guard above.
    configured_ = true;
    float factor = 1.0f;
    if (RemoteConfigManager::instance != nullptr) {
        factor = RemoteConfigManager::instance->Config_Time;
    } else {
        engine::Debug::LogWarning("Config_TimeAllProduct: no RemoteConfigManager, times unscaled");
    }
    // With a factor of 0.5, a time of 90.7 becomes 90 and then 45.
    for (ItemProduct& product : dataProduct.listProduct)
        product.timeProduce = factor * std::trunc(product.timeProduce);
    if (onConfigured) {
        onConfigured();
    } else {
        engine::Debug::LogWarning("Config_TimeAllProduct: nobody starts LoadFarm");
    }
}

// With 10 rows, level 12 gives row 9 and level -3 gives row 0.
int DataManager::LevelRowIndex(int level, int rows) {
    if (rows < 1 || level < 0) return 0;
    return level > rows - 1 ? rows - 1 : level;
}

// Level 1 is served by row 0; level 0 passes -1, which clamps to row 0 too.
int DataManager::OderRowIndex(int level, int rows) {
    return LevelRowIndex(level - 1, rows);
}

const levelUp* DataManager::LevelRow(int level) const {
    if (dataLevelUp.empty()) return nullptr;
    return &dataLevelUp[static_cast<size_t>(
        LevelRowIndex(level, static_cast<int>(dataLevelUp.size())))];
}

const DataOder* DataManager::OderRow(int level) const {
    if (dataOders.empty()) return nullptr;
    return &dataOders[static_cast<size_t>(OderRowIndex(level, static_cast<int>(dataOders.size())))];
}

engine::GameObject* DataManager::ProductTemplate(int idProduct) const {
    if (idProduct < 0 || static_cast<size_t>(idProduct) >= productTemplates.size()) return nullptr;
    return productTemplates[static_cast<size_t>(idProduct)];
}

engine::GameObject* DataManager::FruitTemplate(int idProduct) const {
    // This list may be shorter than productTemplates; an id past its end falls back just like a
    // null slot.
    if (idProduct >= 0 && static_cast<size_t>(idProduct) < fruitTemplates.size()) {
        if (engine::GameObject* fruit = fruitTemplates[static_cast<size_t>(idProduct)])
            return fruit;
    }
    return ProductTemplate(idProduct);
}

engine::GameObject* DataManager::DecorTemplate(int room, int variant) const {
    if (room < 0 || static_cast<size_t>(room) >= decorTemplates.size()) return nullptr;
    const auto& variants = decorTemplates[static_cast<size_t>(room)];
    // Rooms may differ in their number of variants, so the bound comes from this room's own list.
    if (variant < 0 || static_cast<size_t>(variant) >= variants.size()) return nullptr;
    return variants[static_cast<size_t>(variant)];
}

}  // namespace kestra
