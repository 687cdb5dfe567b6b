#include "app/screen_tour.h"

#include "app/grown_farm.h"

namespace kestra::app {

const std::vector<ScreenScenario>& ScreenTour() {
    static const std::vector<ScreenScenario> list = {
        {"first start", nullptr,
         "frames 3\n"
         "shot advice_screen.png\n"
         "wait 3.5\n"
         "shot start_screen.png\n"
         "press BtnStart\n"
         "wait 1.2\n"
         "shot loading_screen.png\n"
         "start\n"
         "wait 1.5\n"
         "shot farm_hud.png\n"
         "walk-to Field_1\n"
         "wait 0.6\n"
         "shot action_panel.png\n"
         "act Harvest\n"
         "sweep Field_1\n"
         "wait 1.5\n"
         "shot level_up.png\n"
         "press UILevelUp/Panel/BtnClose\n"
         "walk-out\n"
         "wait 1.5\n"
         "shot mission_arrow.png\n"},
        {"grown farm", GrownFarm,
         "start\n"
         // The first customer walks in from the road's end and waits.
         "wait 16\n"
         "walk-to customer0\n"
         "wait 1\n"
         "shot customer_panel.png\n"
         "press BtnSell\n"
         "wait 1\n"
         // Round the farm so that no other building's zone lies on the way.
         "walk-to StorageHouse\n"
         "wait 1\n"
         "press Item0/BtnSell\n"
         "wait 0.8\n"
         "shot storage_sell.png\n"
         "press PopupSell/Window/BtnClose\n"
         "press UIStorageHouse/Window/BtnClose\n"
         "walk-out\n"
         "press BtnSetting\n"
         "wait 0.8\n"
         "shot settings.png\n"
         "press UISetting/Panel/BtnClose\n"
         "wait 0.5\n"
         "press BtnGemShop\n"
         "wait 0.8\n"
         "shot gem_shop.png\n"
         "press UIGemShop/Panel/BtnClose\n"
         "wait 0.5\n"
         "press BtnDeco\n"
         "wait 6\n"
         "shot decor_room.png\n"},
        // Each building on a walk of its own: a straight walk would cross the others' zones.
        {"bakery", GrownFarm,
         "start\nwait 3\n"
         "walk-to Bakery\n"
         "wait 1.2\n"
         "shot machine_panel.png\n"
         "press UIMachine/Window/Row0/Unlock/BtnProduce\n"
         "wait 0.8\n"
         "shot buy_more_popup.png\n"
         "press UIBuyMoreProduct/Window/BtnClose\n"
         "press UIMachine/Window/BtnClose\n"
         "walk-out\n"},
        {"orders", GrownFarm,
         "start\nwait 3\n"
         "walk-to OderHouse\n"
         "wait 1.2\n"
         "shot order_board.png\n"
         "press UIOder/Window/BtnClose\n"
         "walk-out\n"},
        // The apple tree takes three minutes to ripen.
        {"ripe tree", GrownFarm,
         "start\n"
         "wait 185\n"
         // Round the order house, whose zone lies on the straight way.
         "walk-to Field_1\n"
         "walk-to AppleTree\n"
         "act HarvestTree\n"
         "wait 1\n"
         "shot tree_harvest.png\n"},
        // A growing tree offers to finish for an advert: the simulated one plays.
        {"advert", GrownFarm,
         "start\n"
         "wait 3\n"
         "walk-to Field_1\n"
         "walk-to AppleTree\n"
         "act ReduceTimeFruitAds\n"
         "wait 1.5\n"
         "shot video_overlay.png\n",
         true},
    };
    return list;
}

}  // namespace kestra::app
