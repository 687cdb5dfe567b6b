/*
 * Shows the advice panel or skips it by channel, then moves on to the main scene. Initialize makes
 * the advice scene the starting point, and Start decides between loading the next scene at once
 * and loading it after kAdviceSeconds.
 */
#include "host/health.h"

#include <string>

#include "engine/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "engine/timers.h"
#include "host/constant.h"
#include "presentation/localization_manager.h"

namespace kestra {

namespace {

void LoadMainUI() {
    engine::SceneManager::Get().LoadScene(Health::kMainUIScene);
}

}  // namespace

void Health::Initialize() {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    engine::Scene* active = scenes.GetActiveScene();
    if (active != nullptr && active->name() == kHealthScene) return;
    scenes.LoadScene(kHealthScene);
}

bool Health::SkipsAdvice(const std::string& channel) {
    // An empty channel, which Start passes when there is no Constant, matches none of these, so
    // the advice is shown.
    return channel == "none" || channel == "overseas" || channel == "hwedu";
}

void Health::Start() {
    const std::string channel =
        Constant::instance != nullptr ? Constant::instance->getChannel() : std::string();
    if (SkipsAdvice(channel)) {
        if (health != nullptr) health->SetActive(false);
        LoadMainUI();
        // The player's language choice is kept; a first start takes the device's language.
        LocalizationManager::GetInstance();
        return;
    }
    if (health != nullptr) health->SetActive(true);
    loadTimer_ = engine::Timers::After(gameObject(), kAdviceSeconds, [] { LoadMainUI(); });
}

}  // namespace kestra
