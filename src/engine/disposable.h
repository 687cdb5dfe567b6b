// Handles to running timers, routines and tweens: disposing one cancels what it stands for.
#pragma once

#include <memory>
#include <vector>

namespace kestra::engine {

// A handle is held by one owner. Copying gives an empty handle on purpose: components are
// copied when a template is instantiated, and a copy must never cancel the original's timer.
// Hand a handle over by moving it.
class Disposable {
  public:
    Disposable() = default;
    explicit Disposable(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
    Disposable(const Disposable&) {}
    Disposable& operator=(const Disposable&) {
        cancelled_.reset();
        return *this;
    }
    Disposable(Disposable&&) noexcept = default;
    Disposable& operator=(Disposable&&) noexcept = default;

    // Cancels the timer, routine or tween; safe to call twice or on an empty handle.
    void Dispose() {
        if (cancelled_) *cancelled_ = true;
        cancelled_.reset();
    }
    // True while the handle still stands for something that has not been cancelled or finished.
    bool IsActive() const { return cancelled_ && !*cancelled_ && cancelled_.use_count() > 1; }

  private:
    std::shared_ptr<bool> cancelled_;
};

// Several handles disposed together (a component's "disposables" group).
class CompositeDisposable {
  public:
    void Add(Disposable d) { items_.push_back(std::move(d)); }
    void Dispose() {
        for (Disposable& d : items_)
            d.Dispose();
        items_.clear();
    }

  private:
    std::vector<Disposable> items_;
};

}  // namespace kestra::engine
