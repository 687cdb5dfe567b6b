// ManagerDecorRoom: the decor room's two camera views, following the decor panel.
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra::Pelmore::DecoHouse {

class ManagerDecorRoom : public engine::Component {
    KESTRA_COMPONENT(ManagerDecorRoom)
  public:
    // Scene data: the view while the panel is open, and while it is closed.
    engine::GameObject* camOpen = nullptr;
    engine::GameObject* camClose = nullptr;

    ManagerDecorRoom() = default;
    ManagerDecorRoom(const ManagerDecorRoom& other)
        : Component(other), camOpen(other.camOpen), camClose(other.camClose) {}
    void RemapReferences(const engine::ReferenceMap& map) override;

    // The pool forgets the entries of the scene that was swapped out.
    void Start() override;
    void Update(float dt) override;
};

}  // namespace kestra::Pelmore::DecoHouse
