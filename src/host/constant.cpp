/*
 * Passes game requests to the host SDK and answers them locally when Host() returns null, which
 * happens in test mode or when no host service exists. openVideo and pay store their callback
 * before asking; a success report later runs it through RunRewardEvent or RunOrderEvent, and with
 * no host those run at once. The getters refresh a cached field from the host, log it and return
 * it, with fixed answers in test mode.
 */
#include "host/constant.h"

#include <string>
#include <utility>

#include "engine/debug_log.h"
#include "engine/runtime.h"
#include "engine/services.h"

namespace kestra {

using engine::Debug;
using engine::HostValue;

Constant* Constant::instance = nullptr;

namespace {

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// Runs a callback list over a copy: a callback may start the next video, which replaces the
// list while it is being walked.
void RunAll(const std::vector<Constant::Callback>& list) {
    const std::vector<Constant::Callback> calls = list;
    for (const Constant::Callback& call : calls) {
        // Calling an empty std::function throws, so a request made without a callback is skipped
        // here.
        if (call) call();
    }
}

}  // namespace

void Constant::Awake() {
    // The first component to wake keeps the role; a later one leaves instance alone, and OnDestroy
    // clears it only for the owner.
    if (instance == nullptr) instance = this;
    Debug::Log("Constant Start");
}

void Constant::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::HostSdk* Constant::Host() const {
    if (isTest) return nullptr;
    return engine::Services::Host();
}

HostValue Constant::CallHost(const char* method, std::vector<HostValue> args) {
    engine::HostSdk* host = Host();
    if (host == nullptr) return {};
    return host->Call(method, args);
}

void Constant::openVideo(Callback call) {
    Debug::Log("openVideo");
    // Emptying the list first keeps one pending callback at most: a second video request drops the
    // first one's callback, even if its answer is still due.
    rewardEvent.clear();
    rewardEvent.push_back(std::move(call));
    if (Host() == nullptr) {
        RunRewardEvent();
        return;
    }
    CallHost("openVideo");
}

void Constant::pay(int num, Callback call) {
    Debug::Log("pay" + std::to_string(num));
    orderEvent.clear();
    orderEvent.push_back(std::move(call));
    if (Host() == nullptr) {
        RunOrderEvent();
        return;
    }
    CallHost("pay", {num});
}

void Constant::RunRewardEvent() {
    RunAll(rewardEvent);
}

void Constant::RunOrderEvent() {
    RunAll(orderEvent);
}

void Constant::changeState(int num) {
    Debug::Log("changeState" + std::to_string(num));
    CallHost("changeState", {num});
}

void Constant::showTip(const std::string& s) {
    // Test mode returns before the log line; with isTest off but no host, the tip is logged and
    // goes no further.
    if (isTest) return;
    Debug::Log("showTip：" + s);
    CallHost("showTip", {s});
}

void Constant::exit() {
    Debug::Log("exit");
    // With no host to close the app, the game ends itself: the desktop window closes, the
    // browser page says goodbye.
    if (Host() == nullptr) {
        engine::Runtime::Current().Quit();
        return;
    }
    CallHost("exit");
}

void Constant::Notify(const char* method, bool logInTest) {
    // With logInTest true, test mode still gets the log line, and CallHost then does nothing
    // because Host() is null.
    if (isTest && !logInTest) return;
    Debug::Log(method);
    CallHost(method);
}

void Constant::moreGame() {
    Notify("moreGame", true);
}
void Constant::clickYS() {
    Notify("clickYS", false);
}
void Constant::clickAge() {
    Notify("clickAge", true);
}
void Constant::openNativeIcon() {
    Notify("openNativeIcon", false);
}
void Constant::closeNativeIcon() {
    Notify("closeNativeIcon", false);
}
void Constant::wuchu() {
    Notify("wuchu", false);
}

namespace {

// A host answer of the wrong kind leaves the cached value as it was, with one warning, rather
// than turning a broken SDK into a silent "false" or "0".
template <class T>
void Refresh(const HostValue& answer, const char* method, T& field) {
    // get_if matches the exact type and converts nothing: if nAge is 8 and the host answers with a
    // string, it stays 8.
    if (const T* v = std::get_if<T>(&answer)) {
        field = *v;
        return;
    }
    Debug::LogWarning(std::string("host answered ") + method + " with the wrong kind; kept " +
                      "the last value");
}

}  // namespace

// In test mode the log shows the cached bReward while the caller gets false, so the two can
// differ.
bool Constant::getReward() {
    if (Host() != nullptr) Refresh(CallHost("getReward"), "getReward", bReward);
    Debug::Log(std::string("getReward：") + BoolText(bReward));
    return isTest ? false : bReward;
}

bool Constant::getOrder() {
    if (Host() != nullptr) Refresh(CallHost("getOrder"), "getOrder", bOrder);
    Debug::Log(std::string("getOrder：") + BoolText(bOrder));
    return isTest ? false : bOrder;
}

std::string Constant::getChannel() {
    if (Host() != nullptr) Refresh(CallHost("getChannel"), "getChannel", sChannel);
    Debug::Log("getChannel：" + sChannel);
    return isTest ? std::string("none") : sChannel;
}

int Constant::getAge() {
    if (Host() != nullptr) Refresh(CallHost("getAge"), "getAge", nAge);
    Debug::Log("getAge：" + std::to_string(nAge));
    // Test mode answers 18 whatever nAge holds.
    return isTest ? 18 : nAge;
}

int Constant::getStatus() {
    if (Host() != nullptr) Refresh(CallHost("getStatus"), "getStatus", nStatus);
    Debug::Log("getStatus" + std::to_string(nStatus));
    return isTest ? 0 : nStatus;
}

bool Constant::getAdProj() {
    if (Host() != nullptr) Refresh(CallHost("getAdProj"), "getAdProj", bAdProj);
    Debug::Log(std::string("getAdProj") + BoolText(bAdProj));
    return isTest ? false : bAdProj;
}

int Constant::getPlan() {
    if (Host() != nullptr) Refresh(CallHost("getPlan"), "getPlan", nPlan);
    Debug::Log("getPlan" + std::to_string(nPlan));
    return isTest ? 0 : nPlan;
}

}  // namespace kestra
