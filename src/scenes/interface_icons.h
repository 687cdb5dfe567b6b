// The interface's own pictures (HUD symbols, action icons, the logo) as looks for the icon atlas.
#pragma once

#include <string>
#include <vector>

#include "core/data_tables.h"
#include "engine/mesh_renderer.h"

namespace kestra::scenes {

// One picture a panel names by sprite ("icon_gold", "icon_settings", "kestra_logo").
struct InterfaceIcon {
    std::string sprite;
    std::vector<engine::MeshPart> parts;
    // A symbol in the x-y plane, seen from the front; otherwise a thing seen from above.
    bool flat = false;
};

// Every sprite the scenes name that is not a data look: the coins, gems and stars reuse the
// data's looks, symbols are built here.
std::vector<InterfaceIcon> InterfaceIcons(const GameData& data);

// Every picture of the icon atlas: each data look (products and decor are named by their look),
// then the interface's own.
std::vector<InterfaceIcon> AtlasIcons(const GameData& data);

// Looks that are flat pictures standing in the x-y plane (the coin, the star): their icons are
// seen from the front rather than from above.
bool IsFlatLook(const ModelLook& look);

}  // namespace kestra::scenes
