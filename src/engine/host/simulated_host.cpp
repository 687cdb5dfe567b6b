/*
 * Answers host calls from the settings and plays out videos and payments as timers on the current
 * Runtime. Call records each request, then returns a setting or starts an action whose result
 * reaches the game later through SendToGame. The playing and pending flags mark what is still
 * open, so ending the same video or payment twice sends one message at most.
 */
#include "engine/host/simulated_host.h"

#include <utility>

#include "engine/runtime.h"
#include "engine/timers.h"

namespace kestra::engine {

SimulatedHost::SimulatedHost(SimulatedHostSettings settings) : settings_(std::move(settings)) {}

SimulatedHost::~SimulatedHost() {
    // The timers capture this host; they must not outlive it.
    videoTimer_.Dispose();
    payTimer_.Dispose();
}

int SimulatedHost::CallCount(const std::string& method) const {
    int n = 0;
    for (const CallRecord& c : calls_) {
        if (c.method == method) ++n;
    }
    return n;
}

HostValue SimulatedHost::Call(const std::string& method, const std::vector<HostValue>& args) {
    // Recorded before the name is looked at, so unknown methods are counted too.
    calls_.push_back({method, args});
    if (method == "getChannel") return settings_.channel;
    if (method == "getAge") return settings_.age;
    if (method == "getReward") return settings_.reward;
    if (method == "getOrder") return settings_.order;
    if (method == "getStatus") return settings_.status;
    if (method == "getAdProj") return settings_.adProj;
    if (method == "getPlan") return settings_.plan;
    if (method == "openVideo") {
        StartVideo();
    } else if (method == "pay") {
        StartPay();
    } else if (method == "exit") {
        quitRequested_ = true;
    }
    // The publisher screens (tips, privacy, age, more games, native icon) have nothing to
    // simulate beyond the record.
    return {};
}

void SimulatedHost::StartVideo() {
    // The advert on screen is replaced; the one it replaces never pays.
    videoTimer_.Dispose();
    videoPlaying_ = true;
    // Fixed at the start, so later setting changes leave this video alone. With completeVideos
    // true and cancelNextVideo true, this one ends unwatched and the next one is watched.
    videoWatched_ = settings_.completeVideos && !settings_.cancelNextVideo;
    settings_.cancelNextVideo = false;
    // Without a Runtime there is no timer, and the video plays until FinishVideo or CancelVideo is
    // called.
    if (Runtime::HasCurrent()) {
        videoTimer_ = Runtime::Current().timers().After(nullptr, settings_.videoSeconds,
                                                        [this] { EndVideo(videoWatched_); });
    }
    if (onVideoStarted) onVideoStarted(settings_.videoSeconds);
}

void SimulatedHost::EndVideo(bool watched) {
    if (!videoPlaying_) return;
    // Cleared before the hook and the reward, so a hook that ends the video again returns at the
    // check above.
    videoPlaying_ = false;
    videoTimer_.Dispose();
    if (onVideoEnded) onVideoEnded(watched);
    if (watched) SendToGame("RewardSuccess");
}

void SimulatedHost::FinishVideo() {
    EndVideo(true);
}

void SimulatedHost::CancelVideo() {
    EndVideo(false);
}

void SimulatedHost::StartPay() {
    // A second request restarts the wait, so two quick calls give one "buySuccess".
    payTimer_.Dispose();
    payPending_ = true;
    if (Runtime::HasCurrent()) {
        payTimer_ = Runtime::Current().timers().After(nullptr, settings_.paySeconds, [this] {
            // Read when the timer fires, unlike the video's outcome, so a change during the wait
            // still counts.
            if (settings_.completePayments) {
                FinishPay();
            } else {
                CancelPay();
            }
        });
    }
}

void SimulatedHost::FinishPay() {
    if (!payPending_) return;
    payPending_ = false;
    payTimer_.Dispose();
    SendToGame("buySuccess");
}

void SimulatedHost::CancelPay() {
    // The game is sent nothing on a cancel, so no pending check is needed here.
    payPending_ = false;
    payTimer_.Dispose();
}

}  // namespace kestra::engine
