/*
 * Checks the current language every frame and changes the image's sprite name when it differs from
 * the language last applied.
 */
#include "presentation/localization_image.h"

#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "presentation/localization_manager.h"

namespace kestra {

void LocalizationImage::Awake() {
    if (image == nullptr) image = GetComponent<engine::Image>();
}

void LocalizationImage::Start() {
    Apply();
}

void LocalizationImage::Update(float) {
    if (key != LocalizationManager::GetInstance().language) Apply();
}

void LocalizationImage::Apply() {
    // Recorded before the null check, so a component without an image does not come back here
    // every frame.
    key = LocalizationManager::GetInstance().language;
    if (image == nullptr) return;
    // Any other language keeps the picture it has.
    if (key == LocalizationManager::chinese) {
        image->sprite = zh;
    } else if (key == LocalizationManager::english) {
        image->sprite = en;
    } else if (key == LocalizationManager::vietnamese) {
        image->sprite = vi.empty() ? en : vi;
    }
}

}  // namespace kestra
