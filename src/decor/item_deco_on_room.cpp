/*
 * Shows the chosen variant of one room by placing a pooled copy of its template under this anchor.
 * Start places the first copy; after that, an OnChangeDeco for the room hides what hangs here and
 * places anew from the saved choice.
 */
#include "decor/item_deco_on_room.h"

#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "presentation/scr_pool.h"

namespace kestra::Pelmore::DecoHouse {

void ItemDecoOnRoom::Start() {
    PlaceCurrent();
}

void ItemDecoOnRoom::OnEnable() {
    listening_.On<EventID::OnChangeDeco>(this, &ItemDecoOnRoom::OnChangeDeco);
}

void ItemDecoOnRoom::OnDisable() {
    listening_.RemoveAll();
}

void ItemDecoOnRoom::OnChangeDeco(int room) {
    if (room != idDeco) return;
    // Hidden copies are free again in the pool.
    const std::vector<engine::Transform*> children = transform().children();
    // Every child is hidden, not just the last copy, so anything else parented here disappears
    // too.
    for (engine::Transform* child : children)
        child->gameObject().SetActive(false);
    PlaceCurrent();
}

void ItemDecoOnRoom::PlaceCurrent() {
    const int current = PlayerPrefSave::GetDecoCurrent(idDeco);
    // No variant chosen. Coming from OnChangeDeco the old copy is already hidden, so the anchor
    // stays empty.
    if (current == -1) return;
    engine::GameObject* templ = DataManager::instance != nullptr
                                    ? DataManager::instance->DecorTemplate(idDeco, current)
                                    : nullptr;
    if (templ == nullptr) {
        engine::Debug::LogWarning("ItemDecoOnRoom: no template for decor " + IntKeyText(idDeco) +
                                  " variant " + IntKeyText(current));
        return;
    }
    engine::GameObject& copy = SCR_Pool::GetFreeObject(*templ);
    copy.transform().SetParent(&transform(), false);
    copy.transform().SetLocalPosition(engine::Vector3(0, 0, 0));
}

}  // namespace kestra::Pelmore::DecoHouse
