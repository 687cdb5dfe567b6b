// The bridge to the host SDK: rewarded videos, the purchase, channel, age and publisher screens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/host_sdk.h"

namespace kestra {

// The only part of the game that talks to the host. Without a host (desktop, browser, tests)
// or in test mode every request answers at once from the fields below, so the game plays the
// same everywhere; on a device the host answers and the getters keep its last answer.
class Constant : public engine::Component {
    KESTRA_COMPONENT(Constant)
    KESTRA_FIELDS(isTest, nStatus, bAdProj, bReward, bOrder, nPlan, sChannel, nAge, rewardEvent,
                  orderEvent)
  public:
    static Constant* instance;

    using Callback = std::function<void()>;

    // Scene data.
    bool isTest = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    bool bOrder = false;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    // The pending video and purchase callbacks. They stay after running, until the next request
    // replaces them: the host may report one success twice and the game pays twice then.
    std::vector<Callback> rewardEvent;
    std::vector<Callback> orderEvent;

    void Awake() override;
    void OnDestroy() override;

    // Rewarded video: `call` runs once the video was watched to the end, never for a closed one.
    void openVideo(Callback call);
    void pay(int num, Callback call);
    void changeState(int num);
    void showTip(const std::string& s);
    void exit();
    void moreGame();
    void clickYS();
    void clickAge();
    void openNativeIcon();
    void closeNativeIcon();
    void wuchu();

    bool getReward();
    bool getOrder();
    std::string getChannel();
    int getAge();
    int getStatus();
    bool getAdProj();
    int getPlan();

    // Run by the host's callbacks (through RewardNode).
    void RunRewardEvent();
    void RunOrderEvent();

    // The host, or null when the requests are answered here (test mode or off device).
    engine::HostSdk* Host() const;

  private:
    engine::HostValue CallHost(const char* method, std::vector<engine::HostValue> args = {});
    // The host methods without arguments or answer that only log in test mode when `logInTest`.
    void Notify(const char* method, bool logInTest);
};

}  // namespace kestra
