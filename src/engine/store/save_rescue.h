// A save found damaged at start: set aside, with the last good copy the player may play on from.
#pragma once

#include <string>

namespace kestra::engine {

// Offered by the app when it had to set the save aside; the game asks the player and answers.
class SaveRescue {
  public:
    virtual ~SaveRescue() = default;

    // Where the damaged file now lies.
    virtual std::string AsidePath() const = 0;
    // When the last good copy was made ("2026-12-24 18:18"); "" when there is none to offer.
    virtual std::string LastGoodTime() const = 0;
    // Until the player has answered (a game without a copy to offer only tells).
    virtual bool Pending() const = 0;
    // Plays on from the last good copy: the app puts it in place and restarts the game after
    // the current frame.
    virtual void Restore() = 0;
    // Plays the new game that started instead (its save then becomes the one kept).
    virtual void Decline() = 0;
};

}  // namespace kestra::engine
