// Health: the publisher's health-advice screen shown before the start scene.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra::engine {
class GameObject;
}

namespace kestra {

class Health : public engine::Component {
    KESTRA_COMPONENT(Health)
    KESTRA_FIELDS(health)
  public:
    static constexpr const char* kHealthScene = "health";
    static constexpr const char* kMainUIScene = "MainUI";
    static constexpr double kAdviceSeconds = 3.0;

    // Scene data: the advice panel.
    engine::GameObject* health = nullptr;

    Health() = default;

    // Run by the app when the game loads, before the first scene's objects start: loads the
    // advice scene unless it already is the active one.
    static void Initialize();

    // Channels without the advice go on to the start scene at once (and fix the language);
    // the others show the advice for three seconds first.
    void Start() override;

    // Whether the channel skips the advice.
    static bool SkipsAdvice(const std::string& channel);

  private:
    engine::Disposable loadTimer_;
};

}  // namespace kestra
