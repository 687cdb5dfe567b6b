// The host SDK of the device (adverts, purchase, channel, age), reached by method name.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace kestra::engine {

// What a host method takes and gives back: nothing, a flag, a number or a text.
using HostValue = std::variant<std::monostate, bool, int, std::string>;

// The game talks to the host only through Call; the host talks back only through the receiver,
// by method name with one text argument (empty when the method takes none). Hosts deliver on
// the main thread, from inside the frame, so the game never has to lock.
class HostSdk {
  public:
    using Receiver = std::function<void(const std::string& method, const std::string& arg)>;

    virtual ~HostSdk() = default;

    // Runs the host method `method` with `args`; methods without an answer give monostate.
    virtual HostValue Call(const std::string& method, const std::vector<HostValue>& args) = 0;

    // The game's side of the host's calls by name; one receiver at a time, the last one wins.
    void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
    void ClearReceiver() { receiver_ = nullptr; }
    bool HasReceiver() const { return static_cast<bool>(receiver_); }

    // Calls the game back by name, as the device does when a video or a purchase ends. A call
    // with nobody listening is lost, as a message to a missing object is on the device.
    void SendToGame(const std::string& method, const std::string& arg = {}) {
        if (!receiver_) return;
        // A copy, because the receiver may replace itself while it runs.
        Receiver receiver = receiver_;
        receiver(method, arg);
    }

  private:
    Receiver receiver_;
};

// Readers for answers of a known kind; `fallback` when the host answered with another kind.
inline bool HostAsBool(const HostValue& v, bool fallback) {
    const bool* b = std::get_if<bool>(&v);
    return b != nullptr ? *b : fallback;
}
inline int HostAsInt(const HostValue& v, int fallback) {
    const int* i = std::get_if<int>(&v);
    return i != nullptr ? *i : fallback;
}
inline std::string HostAsString(const HostValue& v, const std::string& fallback) {
    const std::string* s = std::get_if<std::string>(&v);
    return s != nullptr ? *s : fallback;
}

}  // namespace kestra::engine
