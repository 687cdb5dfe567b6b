// ItemDecoOnRoom: an anchor of the decor room that shows its room's current decor variant.
#pragma once

#include <any>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra::Pelmore::DecoHouse {

class ItemDecoOnRoom : public engine::Component {
    KESTRA_COMPONENT(ItemDecoOnRoom)
    KESTRA_FIELDS(idDeco)
  public:
    // Scene data: the room this anchor shows.
    int idDeco = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // OnChangeDeco: the payload is the room whose current variant changed.
    void OnChangeDeco(int room);

  private:
    // A pooled copy of the current variant's template at the anchor's origin; none for -1.
    void PlaceCurrent();

    Observer::Listening listening_;
};

}  // namespace kestra::Pelmore::DecoHouse
