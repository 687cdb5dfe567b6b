// A label that shows the keyed text of its key in the current language.
#pragma once

#include <cstdint>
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

    // The text last looked up and what it came from (key, language, tables): a frame looks
    // the text up again only when one of them changed. A copy (Instantiate) looks up afresh.
    struct Looked {
        Looked() = default;
        Looked(const Looked&) {}
        Looked& operator=(const Looked&) { return *this; }

        bool valid = false;
        std::string key;
        std::string language;
        std::uint64_t textsVersion = 0;
        std::optional<std::string> text;
    };
    Looked looked_;
};

}  // namespace kestra
