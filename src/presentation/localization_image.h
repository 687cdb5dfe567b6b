// An image that shows its Chinese, English or Vietnamese picture, following the player's language.
#pragma once

#include <string>

#include "engine/component.h"

namespace kestra::engine {
class Image;
}

namespace kestra {

class LocalizationImage : public engine::Component {
    KESTRA_COMPONENT(LocalizationImage)
    KESTRA_FIELDS(key, zh, en, vi, image)
  public:
    // The language last applied (scene data may preset it; it is overwritten on the first frame).
    std::string key;
    // Sprite names of the pictures; an empty Vietnamese one falls back to the English.
    std::string zh;
    std::string en;
    std::string vi;
    // Its image, looked up when created.
    engine::Image* image = nullptr;

    void Awake() override;
    void Start() override;
    void Update(float dt) override;

  private:
    void Apply();
};

}  // namespace kestra
