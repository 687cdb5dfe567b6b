// Builder of the simulated rewarded video: its own top canvas, the advert and the host's hooks.
#pragma once

namespace kestra::engine {
class SimulatedHost;
class Transform;
}  // namespace kestra::engine

namespace kestra {

class VideoOverlay;

}  // namespace kestra

namespace kestra::scenes {

// The video overlay on a canvas of its own, drawn over every other canvas (the loading and
// advice screens included), hidden until `host` starts a video. The overlay takes over the
// host's video hooks. Its close button is "BtnCloseVideo".
VideoOverlay& BuildVideoOverlay(engine::Transform* parent, engine::SimulatedHost& host);

}  // namespace kestra::scenes
