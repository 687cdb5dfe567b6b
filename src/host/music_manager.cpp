/*
 * Applies the stored sound setting to the listener volume and the two icons by polling the store
 * in Update. setMusic only writes the value, so a change is heard at the next Update.
 */
#include "host/music_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/game_object.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"

namespace kestra {

void MusicManager::Awake() {
    engine::KeyValueStore& store = engine::Services::Store();
    // Written only when missing, so a saved 0 survives restarts.
    if (!store.HasKey(kMusicKey)) store.SetInt(kMusicKey, 1);
}

void MusicManager::Update(float) {
    const int music = engine::Services::Store().GetInt(kMusicKey, 0);
    if (music != 0 && music != 1) return;
    const bool on = music == 1;
    engine::AudioListener::SetVolume(on ? 1.0f : 0.0f);
    if (music_on != nullptr) music_on->SetActive(on);
    if (music_off != nullptr) music_off->SetActive(!on);
}

void MusicManager::setMusic(int num) {
    engine::Services::Store().SetInt(kMusicKey, num);
}

}  // namespace kestra
