// What the last frame cost the GPU: draw calls and triangles, for budgets and the viewer's --stats.
#pragma once

namespace kestra::engine {

struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    // Mesh objects drawn, split by how they were batched.
    int staticObjects = 0;
    int dynamicObjects = 0;
    int staticBatches = 0;
    // How many times the static batches were built since the renderer started.
    int staticRebuilds = 0;
    int particles = 0;
    int uiQuads = 0;
};

}  // namespace kestra::engine
