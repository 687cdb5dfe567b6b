// MusicManager: the global sound switch of the start screen (stored under "music").
#pragma once

#include "engine/component.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra {

class MusicManager : public engine::Component {
    KESTRA_COMPONENT(MusicManager)
    KESTRA_FIELDS(music_on, music_off)
  public:
    static constexpr const char* kMusicKey = "music";

    // Scene data: the two icons of the switch.
    engine::GameObject* music_on = nullptr;
    engine::GameObject* music_off = nullptr;

    MusicManager() = default;

    // A new install starts with music on.
    void Awake() override;
    // 1: volume 1 and the "on" icon; 0: volume 0 and the "off" icon; other values change nothing.
    void Update(float dt) override;

    void setMusic(int num);
};

}  // namespace kestra
