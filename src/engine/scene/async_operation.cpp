/*
 * A handle without state yields an empty name and drops callbacks; once done, OnCompleted runs the
 * function before returning.
 */
#include "engine/scene/async_operation.h"

namespace kestra::engine {

const std::string& AsyncOperation::sceneName() const {
    static const std::string kNone;
    return state_ ? state_->sceneName : kNone;
}

void AsyncOperation::OnCompleted(std::function<void()> fn) {
    if (!state_ || !fn) return;
    if (state_->done) {
        fn();
        return;
    }
    state_->completed.push_back(std::move(fn));
}

}  // namespace kestra::engine
