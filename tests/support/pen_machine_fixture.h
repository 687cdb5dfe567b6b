// Test helpers for pens, machines and their panels: product models, the panels on a canvas,
// notices, and records of buy requests and machine panel openings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "engine/math.h"
#include "support/field_tree_fixture.h"

namespace kestra::engine {
class Canvas;
class GameObject;
class Text;
}  // namespace kestra::engine

namespace kestra {
class MachineController;
class UIBuyMoreProduct;
class UIMachine;
}  // namespace kestra

namespace kestra::testing {

// The farm world of FieldTreeWorld (data, wallet, host bridge, farmer, offers) plus what pens and
// machines reach for: a model template per product, the machine panel, the buy-more popup and
// the notice line, all on a canvas of the test's own.
class PenMachineWorld {
  public:
    FieldTreeWorld farm;

    void Build(std::function<void()> content);
    void RestartAfter(double awaySeconds) { farm.RestartAfter(awaySeconds); }
    void KillAndRestartAfter(double awaySeconds) { farm.KillAndRestartAfter(awaySeconds); }
    TestWorld& world() { return farm.world; }

    engine::Canvas* canvas = nullptr;
    UIMachine* machinePanel = nullptr;
    UIBuyMoreProduct* buyMore = nullptr;
    engine::Text* notice = nullptr;

    std::vector<MessageBuyMoreProduct> buyRequests;
    std::vector<MachineController*> machineOpens;

    // Waits out the 1.5 s in which a freshly started farm object ignores its zone.
    void WaitZonesOpen() { farm.world.Advance(1.6); }
    // The language table's text of that number, as notices show it.
    static std::string Text(int id);

  private:
    void BuildExtras();
};

}  // namespace kestra::testing
