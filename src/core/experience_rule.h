// ExperienceRule: adds the experience of OnChangeExp and raises the level at the level's need.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "core/event_dispatcher.h"
#include "engine/component.h"

namespace kestra {

// A non-visual part of the HUD: it listens while shown, and runs once with 0 on its first frame
// so the display starts right. The HUD sets onProgress to show the bar and texts.
class ExperienceRule : public engine::Component {
    KESTRA_COMPONENT(ExperienceRule)
    KESTRA_FIELDS()
  public:
    // Called after every gain with the saved experience, the current level's need and the level.
    std::function<void(float expCurrent, float need, int level)> onProgress;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The OnChangeExp handler: the experience gained.
    void OnChangeExp(float gain);
    // One gain: at most one level per call; OnLevelUp's listeners run before this returns.
    void AddExp(float gain);

  private:
    Observer::Listening listening_;
};

// Fill fraction of the level bar: exp / need, kept within 0..1 (a need of 0 or less is full).
float ExpFillFraction(float expCurrent, float need);
// "12.5/100": both numbers as plain decimals.
std::string ExpProgressText(float expCurrent, float need);
// The level as a whole number: "7".
std::string LevelText(int level);

}  // namespace kestra
