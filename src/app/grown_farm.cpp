/*
 * Overwrites level, wallet and mission with fixed values in the current save, then unlocks plots
 * by name and stocks goods.
 */
#include "app/grown_farm.h"

#include "core/player_pref_save.h"

namespace kestra::app {

void GrownFarm() {
    PlayerPrefSave::SetLevelCurrent(8);
    PlayerPrefSave::SetExpCurrent(40);
    PlayerPrefSave::SetGold(12500);
    PlayerPrefSave::SetGem(240);
    PlayerPrefSave::SetIdMissionCurrent(9);
    for (const char* plot : {"Field_Wheat1", "HenHouse", "Machine_Bakery", "Field_Corn",
                             "Field_Carrot", "Tree_Apple", "CowShed"})
        PlayerPrefSave::UnlockItem(plot);
    // Each row holds one call's two arguments: {0, 24} becomes ChangeTotalProduct(0, 24).
    const int stock[][2] = {{0, 24}, {1, 12}, {2, 8}, {5, 6}, {9, 4}, {10, 3}};
    for (const auto& s : stock)
        PlayerPrefSave::ChangeTotalProduct(s[0], s[1]);
}

}  // namespace kestra::app
