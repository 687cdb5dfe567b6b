/*
 * Collects the visible mesh renderers of the live scenes as DrawItems, sorts them into static,
 * dynamic and transparent groups, and hashes the static ones. The DrawItem list ties the steps
 * together: PlanBatches returns indices into it, so a plan is only good for the list it was made
 * from. Comparing StaticSetSignature between frames tells whether the static chunks still hold.
 */
#include "engine/render/mesh_batcher.h"

#include <cstring>

#include "engine/game_object.h"
#include "engine/render/primitive_mesh.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace kestra::engine::render {
namespace {

void CollectTree(const GameObject& obj, std::vector<DrawItem>& out) {
    // Returning here skips the children as well, so an inactive or destroyed object hides its
    // whole subtree.
    if (!obj.activeInHierarchy() || obj.destroyed()) return;
    for (const MeshRenderer* r : obj.GetComponents<MeshRenderer>()) {
        if (r->enabled() && !r->parts.empty()) out.push_back(MakeDrawItem(*r));
    }
    for (const Transform* child : obj.transform().children())
        CollectTree(child->gameObject(), out);
}

// FNV-1a over raw bytes: the signature only has to change when its inputs do.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the bytes of the value itself: for a pointer that is the address, not what it points
    // to.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

}  // namespace

DrawItem MakeDrawItem(const MeshRenderer& renderer) {
    DrawItem item;
    item.renderer = &renderer;
    item.world = renderer.transform().localToWorldMatrix();
    item.transformVersion = renderer.transform().version();
    item.isStatic = renderer.isStatic;
    // One see-through part, or the tint, makes the whole object transparent, since an item goes to
    // one group as a unit.
    bool transparent = renderer.tint.a < 0.999f;
    int count = 0;
    for (const MeshPart& part : renderer.parts) {
        count += VertexCountOf(part.shape);
        if (part.color.a < 0.999f) transparent = true;
    }
    item.vertexCount = count;
    item.transparent = transparent;
    return item;
}

std::vector<DrawItem> CollectDrawItems(const Runtime& runtime) {
    std::vector<DrawItem> out;
    for (const auto& scene : runtime.scenes()) {
        if (!scene->isLive()) continue;
        for (const GameObject* root : scene->GetRootGameObjects())
            CollectTree(*root, out);
    }
    return out;
}

BatchPlan PlanBatches(const std::vector<DrawItem>& items, int maxChunkVertices) {
    BatchPlan plan;
    int chunkVertices = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Tested before isStatic, so a transparent static object stays out of the chunks.
        if (item.transparent) {
            plan.transparent.push_back(i);
            continue;
        }
        if (!item.isStatic) {
            plan.dynamicOpaque.push_back(i);
            continue;
        }
        // With a limit of 100, items of 60, 50, 200 and 10 vertices give four chunks. The check
        // for chunkVertices > 0 avoids leaving an empty chunk before an oversized item.
        if (plan.staticChunks.empty() ||
            (chunkVertices > 0 && chunkVertices + item.vertexCount > maxChunkVertices)) {
            plan.staticChunks.emplace_back();
            chunkVertices = 0;
        }
        plan.staticChunks.back().push_back(i);
        chunkVertices += item.vertexCount;
    }
    return plan;
}

uint64_t StaticSetSignature(const std::vector<DrawItem>& items) {
    Hasher h;
    for (const DrawItem& item : items) {
        // The same choice as the static branch of PlanBatches; the two must agree, or a change in
        // a chunk would go unnoticed.
        if (!item.isStatic || item.transparent) continue;
        h.Value(item.renderer);
        // The version stands for the matrix, so a move is noticed through version() alone.
        h.Value(item.transformVersion);
        const MeshRenderer& r = *item.renderer;
        h.Value(r.tint);
        h.Value(r.parts.size());
        for (const MeshPart& p : r.parts) {
            h.Value(p.shape);
            h.Value(p.color);
            h.Value(p.offset);
            h.Value(p.scale);
            h.Value(p.rotationEuler);
        }
    }
    return h.h;
}

}  // namespace kestra::engine::render
