// A label that shows the keyed text of its key in the current language.
#pragma once

#include <optional>
#include <string>

#include "engine/component.h"

namespace kestra::engine {
class Text;
}

namespace kestra {

class LocalizationText : public engine::Component {
    KESTRA_COMPONENT(LocalizationText)
    KESTRA_FIELDS(key, label)
  public:
    std::string key;
    // Its label, looked up when created.
    engine::Text* label = nullptr;

    // The text for `key` with every "@@" turned into a line break; none for an unknown key.
    static std::optional<std::string> TextFor(const std::string& key);

    void Awake() override;
    void Start() override;
    // Picks up a language switch on the next frame.
    void Update(float dt) override;

  private:
    void Apply();
};

}  // namespace kestra
