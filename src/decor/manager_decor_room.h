// ManagerDecorRoom: the decor room's two camera views, following the decor panel.
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra::Pelmore::DecoHouse {

class ManagerDecorRoom : public engine::Component {
    KESTRA_COMPONENT(ManagerDecorRoom)
    KESTRA_FIELDS(camOpen, camClose)
  public:
    // Scene data: the view while the panel is open, and while it is closed.
    engine::GameObject* camOpen = nullptr;
    engine::GameObject* camClose = nullptr;

    ManagerDecorRoom() = default;

    // The pool forgets the entries of the scene that was swapped out.
    void Start() override;
    void Update(float dt) override;
};

}  // namespace kestra::Pelmore::DecoHouse
