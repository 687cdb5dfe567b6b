/*
 * Tests how mesh renderers in the scene become draw batches. CollectDrawItems lists what is to be
 * drawn, PlanBatches sorts indices into that list into static chunks, moving opaque and
 * transparent groups, and StaticSetSignature condenses the static items into a number that tells
 * whether their batches are out of date. A plan is only meaningful together with the item list it
 * was made from.
 */
#include "engine/render/mesh_batcher.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/runtime.h"

using namespace kestra::engine;
using namespace kestra::engine::render;

namespace {

class MeshBatcherTest : public ::testing::Test {
  protected:
    // Each part is a default one, a box of 36 vertices, so boxes sets the vertex count the
    // batching tests rely on. Zero gives a renderer with nothing to draw.
    MeshRenderer& Make(const std::string& name, bool isStatic, int boxes = 1,
                       Transform* parent = nullptr) {
        GameObject& obj = CreateGameObject(name, parent);
        auto& mr = obj.AddComponent<MeshRenderer>();
        mr.isStatic = isStatic;
        mr.parts.resize(static_cast<size_t>(boxes));
        return mr;
    }
    Runtime rt;
};

TEST_F(MeshBatcherTest, CollectsShownEnabledRenderersInHierarchyOrder) {
    MeshRenderer& a = Make("A", true);
    MeshRenderer& child = Make("Child", true, 1, &a.transform());
    MeshRenderer& hidden = Make("Hidden", true);
    MeshRenderer& disabled = Make("Disabled", false);
    MeshRenderer& empty = Make("Empty", false, 0);
    // Made last, so finding it at index 2 shows that the hidden, disabled and empty renderers
    // before it were all left out.
    Make("B", false);
    hidden.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    (void)empty;
    const auto items = CollectDrawItems(rt);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].renderer, &a);
    EXPECT_EQ(items[1].renderer, &child);
    EXPECT_EQ(items[2].renderer->gameObject().name(), "B");
    EXPECT_EQ(items[0].vertexCount, 36);
}

TEST_F(MeshBatcherTest, StaticGoesToChunksMovingIsMergedFadedIsBlended) {
    MeshRenderer& s1 = Make("S1", true, 2);
    MeshRenderer& s2 = Make("S2", true, 2);
    MeshRenderer& s3 = Make("S3", true, 2);
    Make("D", false);
    MeshRenderer& faded = Make("Faded", true);
    // Alpha below 1 outweighs isStatic: this static object is blended. The alpha may come from the
    // whole object's tint, as here, or from a single part's colour, as with the glass.
    faded.tint.a = 0.5f;
    MeshRenderer& glass = Make("Glass", false);
    glass.parts[0].color.a = 0.3f;
    (void)s1;
    (void)s2;
    (void)s3;
    const auto items = CollectDrawItems(rt);
    // Two boxes (72 vertices) a static object; a chunk holds 150, so two objects each.
    const BatchPlan plan = PlanBatches(items, 150);
    // S1 and S2 make 144 vertices; adding S3 would make 216, over the limit of 150, so it opens a
    // second chunk.
    ASSERT_EQ(plan.staticChunks.size(), 2u);
    EXPECT_EQ(plan.staticChunks[0], (std::vector<size_t>{0, 1}));
    EXPECT_EQ(plan.staticChunks[1], (std::vector<size_t>{2}));
    EXPECT_EQ(plan.dynamicOpaque, (std::vector<size_t>{3}));
    EXPECT_EQ(plan.transparent, (std::vector<size_t>{4, 5}));
}

TEST_F(MeshBatcherTest, AnObjectLargerThanAChunkGetsOneOfItsOwn) {
    Make("Big", true, 10);
    Make("Small", true, 1);
    // Big has 360 vertices against a limit of 100. It is not split, and Small does not join it.
    const BatchPlan plan = PlanBatches(CollectDrawItems(rt), 100);
    ASSERT_EQ(plan.staticChunks.size(), 2u);
    EXPECT_EQ(plan.staticChunks[0].size(), 1u);
}

TEST_F(MeshBatcherTest, FewHundredFarmObjectsFitAHandfulOfBatches) {
    for (int i = 0; i < 300; ++i)
        Make("Prop" + std::to_string(i), i % 5 != 0, 6);
    // The 240 static props have 6 * 36 = 216 vertices each, 51840 in all, batched under the
    // default chunk limit. Every fifth prop is dynamic, which gives the 60.
    const BatchPlan plan = PlanBatches(CollectDrawItems(rt));
    EXPECT_LE(plan.staticChunks.size(), 3u);
    EXPECT_EQ(plan.dynamicOpaque.size(), 60u);
}

TEST_F(MeshBatcherTest, SignatureChangesWhenTheStaticSetChangesOnly) {
    MeshRenderer& barn = Make("Barn", true);
    MeshRenderer& farmer = Make("Farmer", false);
    const uint64_t base = StaticSetSignature(CollectDrawItems(rt));
    // Collecting again without a change must give the same value, otherwise the static batches
    // would look stale every frame.
    EXPECT_EQ(StaticSetSignature(CollectDrawItems(rt)), base);

    // Moving things does not rebuild the static batches.
    farmer.transform().SetPosition(Vector3(3, 0, 1));
    EXPECT_EQ(StaticSetSignature(CollectDrawItems(rt)), base);

    // From here each signature is compared with the one just before it, so every change has to
    // show by itself.
    barn.transform().SetPosition(Vector3(1, 0, 0));
    const uint64_t moved = StaticSetSignature(CollectDrawItems(rt));
    EXPECT_NE(moved, base);

    barn.parts[0].color = Color(1, 0, 0, 1);
    const uint64_t recoloured = StaticSetSignature(CollectDrawItems(rt));
    EXPECT_NE(recoloured, moved);

    // An inactive object drops out of the collected items, so the signature must react to removal
    // as well as to edits.
    barn.gameObject().SetActive(false);
    EXPECT_NE(StaticSetSignature(CollectDrawItems(rt)), recoloured);
}

}  // namespace
