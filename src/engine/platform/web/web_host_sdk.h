// The host SDK in the browser: the page's window.kestraHost, called by method name.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/host_sdk.h"

namespace kestra::engine {
class Runtime;
}

namespace kestra::engine::web {

// A page that embeds the game as a device would defines window.kestraHost with the host's
// method names (getChannel, openVideo, pay, ...); Call runs the one of that name with the
// arguments and turns its answer into a flag, a number or a text by its JavaScript type.
// The page answers later through Module.kestraHostCallback(method, arg); those calls are kept
// until the next frame begins, so the game gets them on its own frame as on a device.
class WebHostSdk final : public HostSdk {
  public:
    // Whether the page defines window.kestraHost (without it the game runs off device).
    static bool PageHasHost();

    // The bridge of this page (one at a time), or null.
    static WebHostSdk* instance;

    WebHostSdk();
    ~WebHostSdk() override;
    WebHostSdk(const WebHostSdk&) = delete;
    WebHostSdk& operator=(const WebHostSdk&) = delete;

    HostValue Call(const std::string& method, const std::vector<HostValue>& args) override;

    // Delivers the page's callbacks at the start of every frame of `runtime`.
    void Attach(Runtime& runtime);
    // Queued by Module.kestraHostCallback; delivered by Deliver.
    void Enqueue(std::string method, std::string arg);
    // Sends every queued callback to the game's receiver, oldest first.
    void Deliver();
    size_t pending() const { return pending_.size(); }

  private:
    std::deque<std::pair<std::string, std::string>> pending_;
    // Methods the page lacks, each logged once.
    std::set<std::string> missing_;
};

}  // namespace kestra::engine::web
