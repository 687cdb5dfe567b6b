// The payload records posted on the bus: fresh for each post, every field zero, false or empty.
#pragma once

#include <cstdint>
#include <functional>

#include "core/data_tables.h"
#include "core/text_format.h"

namespace kestra {

class MachineController;

// Which button of the action panel an offer fills.
enum class AllActionPlayer : int32_t {
    None = 0,
    Seed = 1,
    Water = 2,
    Harvest = 3,
    HarvestAds = 4,
    AnimalEat = 5,
    AnimalHarvest = 6,
    ReduceTimeAnimalGem = 7,
    ReduceTimeAnimalAds = 8,
    HarvestTree = 9,
    ReduceTimeFruitGem = 10,
    ReduceTimeFruitAds = 11,
};

inline constexpr EnumName<AllActionPlayer> kAllActionPlayerNames[] = {
    {AllActionPlayer::None, "None"},
    {AllActionPlayer::Seed, "Seed"},
    {AllActionPlayer::Water, "Water"},
    {AllActionPlayer::Harvest, "Harvest"},
    {AllActionPlayer::HarvestAds, "HarvestAds"},
    {AllActionPlayer::AnimalEat, "AnimalEat"},
    {AllActionPlayer::AnimalHarvest, "AnimalHarvest"},
    {AllActionPlayer::ReduceTimeAnimalGem, "ReduceTimeAnimalGem"},
    {AllActionPlayer::ReduceTimeAnimalAds, "ReduceTimeAnimalAds"},
    {AllActionPlayer::HarvestTree, "HarvestTree"},
    {AllActionPlayer::ReduceTimeFruitGem, "ReduceTimeFruitGem"},
    {AllActionPlayer::ReduceTimeFruitAds, "ReduceTimeFruitAds"},
};

// OnShowUIAction: show one button of the action panel (isShow) or close the panel (!isShow,
// the other fields are then ignored).
struct MessageUIAction {
    bool isShow = false;
    bool isShowOne = false;  // hide every other button first
    AllActionPlayer actionPlayer = AllActionPlayer::None;
    std::function<void()> action;
    SpriteRef icon;
    int32_t idProduct = 0;  // whose stored count the button shows (AnimalEat)
    int32_t count = 0;      // gem price, or the feed needed
};

// OnBuyMoreProduct: a product is missing; actionBuyComplete lets the interrupted deed go on.
struct MessageBuyMoreProduct {
    int32_t idProduct = 0;
    int32_t count = 0;
    std::function<void()> actionBuyComplete;
};

// OnShowUIMachine: open the panel of this machine.
struct MessageUIMachine {
    MachineController* machine = nullptr;
};

// OnShowLoading: a scene load starts (isShow) or has finished.
struct MessageUILoading {
    bool isShow = false;
    float timeLoad = 0.0f;  // never read
};

// OnUpdateMission: add count to the progress of mission id.
struct MessageMission {
    int32_t id = 0;
    int32_t count = 0;
};

}  // namespace kestra
