/*
 * Releasing the pointer plays the clip numbered idSound, or nothing without an AudioManager.
 */
#include "presentation/sound_click.h"

#include "presentation/audio_manager.h"

namespace kestra {

void SoundClick::OnPointerUp(const engine::PointerEventData&) {
    if (AudioManager::instance != nullptr) AudioManager::instance->PlaySound(idSound);
}

}  // namespace kestra
