// Builders of the presentation layer: the effect manager with its templates, the sound
// manager with its synthesized clips, the settings panel and the language manager.
#pragma once

namespace kestra::engine {
class Canvas;
class Transform;
}  // namespace kestra::engine

namespace kestra {

struct GameData;
class AudioManager;
class EffectManager;
class LanguageManager;
class UISetting;

}  // namespace kestra

namespace kestra::scenes {

// The effect manager (world object under `parent`) with every effect template: the product pop
// (particles + ParticleFlyUI), the flying icon, the floating count, the reward label (text
// child 0, image child 1), the coin, the three HUD particle streams on `canvas`, and listFx
// 0 appear puff, 1 feeding burst, 2 happy sparkles, 3 angry puff, 4 sad cloud. With `data`,
// each product's particles take its mesh look in its mat_product colour. The streams aim at
// the HUD counters when the HUD is already built, else at the time of the first use.
EffectManager& BuildEffectManager(engine::Canvas& canvas, engine::Transform* parent = nullptr,
                                  const GameData* data = nullptr);

// The sound manager with its music, effects and nature sources and the synthesized clip table.
// It keeps itself across scene loads.
AudioManager& BuildAudioManager(engine::Transform* parent = nullptr);

// The settings popup (hidden at start): music, sound and vibration switches with their on and
// off icons, the quit button and a close button.
UISetting& BuildSettingsPanel(engine::Canvas& canvas);

// The numbered-text manager on the data's language table; also hands the keyed texts to the
// localization manager. `data` must outlive the manager.
LanguageManager& BuildLanguageManager(engine::Transform* parent, const GameData& data);

}  // namespace kestra::scenes
