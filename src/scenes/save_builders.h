// The save's watch on the start canvas: the notice when progress cannot be saved, and the
// question after a damaged save was set aside.
#pragma once

namespace kestra {
class SaveGuard;
class SaveRescuePanel;
}  // namespace kestra

namespace kestra::engine {
class Canvas;
}

namespace kestra::scenes {

SaveGuard& BuildSaveGuard(engine::Canvas& canvas);
SaveRescuePanel& BuildSaveRescuePanel(engine::Canvas& canvas);

}  // namespace kestra::scenes
