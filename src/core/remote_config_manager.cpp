/*
 * Registers the latest awakened manager as the shared instance and, at start-up, settles the
 * production-time factor before passing control on to DataManager when there is one.
 */
#include "core/remote_config_manager.h"

#include "core/data_manager.h"
#include "engine/debug_log.h"

namespace kestra {

RemoteConfigManager* RemoteConfigManager::instance = nullptr;

RemoteConfigManager::~RemoteConfigManager() {
    // A later Awake may have registered another manager, and that one must stay registered.
    if (instance == this) instance = nullptr;
}

void RemoteConfigManager::Awake() {
    instance = this;
}

void RemoteConfigManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RemoteConfigManager::SetDataFail() {
    // Assigned first, so that Config_TimeAllProduct runs with the default already in force.
    Config_Time = default_Config_Time;
    if (DataManager::instance != nullptr) DataManager::instance->Config_TimeAllProduct();
}

void RemoteConfigManager::SetData() {
    engine::Debug::Log("Load remote config success === assign data ");
    if (DataManager::instance != nullptr) DataManager::instance->Config_TimeAllProduct();
}

void RemoteConfigManager::FetchComplete(bool completed) {
    if (!completed) engine::Debug::LogError("Retrieval hasn't finished.");
    SetDataFail();
}

std::map<std::string, float> RemoteConfigManager::InitData() const {
    return {{Key_Config_Time, default_Config_Time}};
}

}  // namespace kestra
