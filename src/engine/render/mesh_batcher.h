// Which mesh objects go into the static batches and which are merged each frame, and when the
// static batches must be built again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace kestra::engine {
class Runtime;
}

namespace kestra::engine::render {

// One mesh object as the renderer sees it this frame.
struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    Matrix4 world{1.0f};
    unsigned transformVersion = 0;
    int vertexCount = 0;
    bool isStatic = false;
    // Drawn blended after the opaque world (a tint or part colour below full alpha).
    bool transparent = false;
};

// Static chunks never exceed this many vertices, so one buffer stays a sane upload.
constexpr int kMaxStaticChunkVertices = 1 << 18;

struct BatchPlan {
    // Indices into the items, in the items' order, split into chunks of at most the chunk size
    // (an object larger than a chunk gets a chunk of its own).
    std::vector<std::vector<size_t>> staticChunks;
    std::vector<size_t> dynamicOpaque;
    std::vector<size_t> transparent;
};

// The shown, enabled mesh renderers of every loaded scene, in hierarchy order.
std::vector<DrawItem> CollectDrawItems(const Runtime& runtime);
DrawItem MakeDrawItem(const MeshRenderer& renderer);

BatchPlan PlanBatches(const std::vector<DrawItem>& items,
                      int maxChunkVertices = kMaxStaticChunkVertices);

// Changes whenever the static set changes: an object comes or goes, moves, or changes its look.
uint64_t StaticSetSignature(const std::vector<DrawItem>& items);

}  // namespace kestra::engine::render
