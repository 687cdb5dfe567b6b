// A host SDK that behaves like the device's: fixed answers, videos and purchases that end later.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/disposable.h"
#include "engine/host_sdk.h"

namespace kestra::engine {

// What the simulated device answers and how its videos and purchases end.
struct SimulatedHostSettings {
    std::string channel = "xiaomi";
    int age = 8;
    bool reward = true;
    bool order = false;
    int status = 0;
    bool adProj = true;
    int plan = 0;

    // Game seconds from "openVideo" / "pay" to the callback.
    double videoSeconds = 3.0;
    double paySeconds = 1.0;
    // False: every video is closed before its end (no reward), as a player who always skips.
    bool completeVideos = true;
    // The next video only is closed before its end; cleared when that video starts.
    bool cancelNextVideo = false;
    bool completePayments = true;
};

// Stands in for the device in the desktop and browser builds and in tests. Every call is
// recorded. A video runs in game time on a timer; an overlay may show it through the hooks and
// end it early with FinishVideo or CancelVideo. One video at a time: a new request drops the
// one still running, as the device replaces its advert.
class SimulatedHost : public HostSdk {
  public:
    struct CallRecord {
        std::string method;
        std::vector<HostValue> args;
    };

    explicit SimulatedHost(SimulatedHostSettings settings = {});
    ~SimulatedHost() override;
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    HostValue Call(const std::string& method, const std::vector<HostValue>& args) override;

    SimulatedHostSettings& settings() { return settings_; }

    const std::vector<CallRecord>& calls() const { return calls_; }
    int CallCount(const std::string& method) const;
    void ClearCalls() { calls_.clear(); }

    // Video control, for tests and the on-screen video overlay.
    bool videoPlaying() const { return videoPlaying_; }
    // Ends the running video as watched: the game gets "RewardSuccess".
    void FinishVideo();
    // Ends the running video as closed early: the game gets nothing.
    void CancelVideo();
    void CancelPendingVideo() { CancelVideo(); }
    std::function<void(double seconds)> onVideoStarted;
    std::function<void(bool watched)> onVideoEnded;

    bool payPending() const { return payPending_; }
    void FinishPay();
    void CancelPay();

    // Set by "exit"; the app closes when it sees it.
    bool quitRequested() const { return quitRequested_; }

  private:
    void StartVideo();
    void EndVideo(bool watched);
    void StartPay();

    SimulatedHostSettings settings_;
    std::vector<CallRecord> calls_;
    bool videoPlaying_ = false;
    bool videoWatched_ = false;  // decided when the video starts
    Disposable videoTimer_;
    bool payPending_ = false;
    Disposable payTimer_;
    bool quitRequested_ = false;
};

}  // namespace kestra::engine
