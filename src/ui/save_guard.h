// Tells the player when progress cannot be saved (a full disk, a full browser storage) and has
// the store try again until it can.
#pragma once

#include "engine/component.h"
#include "engine/disposable.h"

namespace kestra {

// Lives with the start scene for the whole run. The store keeps every refused change and carries
// it with each later write; while the game stands still this retries it, and the floating notice
// says that progress is not being saved (again every half minute) and when it is saved again.
class SaveGuard : public engine::Component {
    KESTRA_COMPONENT(SaveGuard)
    KESTRA_FIELDS()
  public:
    static constexpr double kCheckSeconds = 1.0;
    static constexpr double kRetrySeconds = 5.0;
    static constexpr double kRepeatNoticeSeconds = 30.0;

    // Whether the store has changes it could not keep (as of the last check).
    bool failing() const { return failing_; }
    // One check, as the timer makes it every kCheckSeconds.
    void Check();

    void Start() override;

  private:
    engine::Disposable timer_;
    bool failing_ = false;
    double sinceNotice_ = 0;
    double sinceRetry_ = 0;
};

}  // namespace kestra
