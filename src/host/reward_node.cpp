#include "host/reward_node.h"

#include <memory>

#include "engine/debug_log.h"
#include "engine/game_object.h"
#include "engine/host_sdk.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "host/constant.h"

namespace kestra {

RewardNode* RewardNode::registered_ = nullptr;

// Listening from the moment it exists, so an answer that comes before the first frame is kept.
void RewardNode::Awake() {
    engine::HostSdk* host = engine::Services::Host();
    if (host == nullptr) return;
    // The receiver holds the object's life token: a host that outlives this node (tests swap
    // runtimes under one host) must never call into a deleted component.
    host->SetReceiver(engine::WhileAlive(
        gameObject(),
        [this](const std::string& method, const std::string& arg) { Receive(method, arg); }));
    registered_ = this;
}

void RewardNode::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

void RewardNode::OnDestroy() {
    if (registered_ != this) return;
    registered_ = nullptr;
    if (engine::HostSdk* host = engine::Services::Host()) host->ClearReceiver();
}

void RewardNode::Receive(const std::string& method, const std::string& arg) {
    if (method == "RewardSuccess") {
        RewardSuccess();
    } else if (method == "buySuccess") {
        buySuccess();
    } else if (method == "budan") {
        budan(arg);
    } else {
        engine::Debug::LogWarning("RewardNode: the host called an unknown method " + method);
    }
}

void RewardNode::RewardSuccess() {
    if (Constant::instance != nullptr) Constant::instance->RunRewardEvent();
}

void RewardNode::buySuccess() {
    if (Constant::instance != nullptr) Constant::instance->RunOrderEvent();
}

void RewardNode::budan(std::string sNum) {
    // The number comes from the host as it is; it is only ever part of a key, never parsed.
    engine::Services::Store().SetInt("budan" + sNum, 1);
}

}  // namespace kestra
