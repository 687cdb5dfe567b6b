// RemoteConfigManager: the production-time factor Config_Time and the start-up data step.
#pragma once

#include <map>
#include <string>

#include "engine/component.h"

namespace kestra {

// There is no remote service: whoever brings the gameplay scene up (scene data or host) calls
// SetData or SetDataFail once, and the whole start-up sequence hangs on that call.
class RemoteConfigManager : public engine::Component {
    KESTRA_COMPONENT(RemoteConfigManager)
    KESTRA_FIELDS(default_Config_Time, Config_Time)
  public:
    static RemoteConfigManager* instance;
    static inline const std::string Key_Config_Time = "Config_Time";

    // Scene data.
    float default_Config_Time = 1.0f;
    // The factor in force.
    float Config_Time = 1.0f;

    RemoteConfigManager() = default;
    ~RemoteConfigManager() override;

    void Awake() override;
    void OnDestroy() override;

    // Config_Time <- default_Config_Time, then DataManager::Config_TimeAllProduct.
    void SetDataFail();
    // Keeps the current Config_Time and runs DataManager::Config_TimeAllProduct.
    void SetData();
    // The fetch reported: the default applies either way.
    void FetchComplete(bool completed);
    // The defaults a remote service would be given; nothing reads them.
    std::map<std::string, float> InitData() const;
};

}  // namespace kestra
