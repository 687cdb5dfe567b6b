// The farm's layout: every saved object keeps a key of its own, and the farm stays on its ground.
#include "scenes/farm_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "core/player_pref_save.h"
#include "core/text_format.h"
#include "engine/game_object.h"
#include "engine/mesh_renderer.h"
#include "engine/runtime.h"
#include "engine/ui/text.h"
#include "farm/animal_controller.h"
#include "farm/base_farm.h"
#include "farm/item_on_field.h"
#include "scenes/builder_kit.h"
#include "scenes/field_tree_builders.h"
#include "support/test_world.h"
#include "world/unlock_item.h"

namespace kestra {
namespace {

class FarmLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        farm = scenes::BuildFarmLayout(nullptr, testing::ShippedData());
        world.Frames(1);
    }
    testing::TestWorld world;
    scenes::FarmObjects farm;
};

// Fields, their plots, pens, trees and machines save under their name followed by their x and z
// texts; two objects whose texts run together to the same letters would share every key.
TEST_F(FarmLayoutTest, NoTwoSavedObjectsShareAPositionKey) {
    std::map<std::string, std::string> owners;
    int saved = 0;
    for (BaseFarm* obj : farm.root->GetComponentsInChildren<BaseFarm>(true)) {
        const engine::Vector3 p = obj->transform().position();
        const std::string key = PositionKey("", p.x, p.z);
        const std::string who = obj->gameObject().name() + " (" + obj->TypeName() + ")";
        auto [it, fresh] = owners.emplace(key, who);
        EXPECT_TRUE(fresh) << who << " and " << it->second << " both save under \"" << key << "\"";
        ++saved;
    }
    // 9 fields with 6 plots each, 3 trees, 2 pens, 4 machines.
    EXPECT_EQ(saved, 9 * 7 + 3 + 2 + 4);
}

// A machine, a pen's hut and the chest are the look their icon is drawn from, so the level-up card
// and the mission poster show what the farm shows; every machine is a building of its own.
TEST_F(FarmLayoutTest, EveryBuildingIsTheModelItsIconShows) {
    const GameData& data = testing::ShippedData();
    auto parts = [&](const std::string& path) {
        engine::Transform* t = farm.root->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        auto* mesh = t != nullptr ? t->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
        return mesh != nullptr ? mesh->parts : std::vector<engine::MeshPart>{};
    };
    auto same = [](const engine::MeshPart& a, const engine::MeshPart& b) {
        return a.shape == b.shape && a.color == b.color &&
               glm::length(a.offset - b.offset) < 1e-5f && a.scale == b.scale &&
               a.rotationEuler == b.rotationEuler;
    };
    auto starts = [&](const std::vector<engine::MeshPart>& model, const ModelLook& look) {
        const std::vector<engine::MeshPart> want = scenes::LookParts(look, 1.0f);
        return model.size() >= want.size() &&
               std::equal(want.begin(), want.end(), model.begin(), same);
    };
    std::vector<std::string> looks;
    for (const FarmMachine& m : data.farm.machines) {
        SCOPED_TRACE(m.name);
        const ModelLook* look = data.FindLook(m.look);
        ASSERT_NE(look, nullptr);
        // The building, then the counter every machine has.
        const std::vector<engine::MeshPart> model = parts(m.name + "/Oven");
        EXPECT_TRUE(starts(model, *look));
        EXPECT_EQ(model.size(), look->parts.size() + 1);
        EXPECT_EQ(std::count(looks.begin(), looks.end(), m.look), 0)
            << "another machine is " << m.look;
        looks.push_back(m.look);
    }
    for (const FarmPen& p : data.farm.pens) {
        SCOPED_TRACE(p.name);
        const std::vector<engine::MeshPart> hut = parts(p.name + "/Hut");
        EXPECT_TRUE(starts(hut, *data.FindLook(p.look)));
        EXPECT_EQ(hut.size(), data.FindLook(p.look)->parts.size());
    }
    // The chest shut: the box's parts and the lid's, put back from its hinge, are the look.
    std::vector<engine::MeshPart> chest = parts(std::string(scenes::kChestName) + "/Chest");
    engine::Transform* lid =
        farm.root->transform().Find(std::string(scenes::kChestName) + "/Chest/Lid");
    ASSERT_NE(lid, nullptr);
    for (engine::MeshPart part : lid->gameObject().GetComponent<engine::MeshRenderer>()->parts) {
        part.offset += lid->localPosition();
        chest.push_back(part);
    }
    const ModelLook& look = *data.FindLook(kLookChest);
    EXPECT_TRUE(starts(chest, look));
    EXPECT_EQ(chest.size(), look.parts.size());
}

TEST_F(FarmLayoutTest, EverythingStandsOnTheFarmAndTheFarmerStartsClear) {
    for (BaseFarm* obj : farm.root->GetComponentsInChildren<BaseFarm>(true)) {
        const engine::Vector3 p = obj->transform().position();
        EXPECT_LT(std::abs(p.x), scenes::kFarmHalfWidth - 2) << obj->gameObject().name();
        EXPECT_LT(std::abs(p.z), scenes::kFarmHalfDepth - 2) << obj->gameObject().name();
        // The farmer must not start inside something he would trigger at once.
        EXPECT_GT(glm::length(p - farm.farmerStart), 4.0f) << obj->gameObject().name();
    }
    EXPECT_GE(farm.customerSpots.size(), 6u);
    EXPECT_GE(farm.customerSpawns.size(), 2u);
}

// Every field, pen, tree and machine carries the time left over its timer bar, read off its own
// countdown: "1m 24s" for 83.4 seconds, "2h 5m" for 7500.
TEST_F(FarmLayoutTest, EveryTimerShowsTheTimeLeftOfItsOwnCountdown) {
    // Every plot bought, so each working object is out.
    for (UnlockItem* plot : farm.root->GetComponentsInChildren<UnlockItem>(true)) {
        PlayerPrefSave::UnlockItem(plot->gameObject().name());
        plot->CheckUnlock();
    }
    int timed = 0;
    for (BaseFarm* obj : farm.root->GetComponentsInChildren<BaseFarm>(true)) {
        if (dynamic_cast<ItemOnField*>(obj) != nullptr) continue;
        SCOPED_TRACE(obj->gameObject().name());
        const auto labels = obj->gameObject().GetComponentsInChildren<scenes::TimerLabel>(true);
        ASSERT_EQ(labels.size(), 1u);
        scenes::TimerLabel* label = labels[0];
        ASSERT_NE(label->text, nullptr);
        // Shown as the countdown shows it, on a plot that is open.
        for (engine::Transform* t = &label->transform(); t != nullptr; t = t->parent())
            t->gameObject().SetActive(true);
        obj->time = 83.4f;
        world.Frames(1);
        EXPECT_EQ(label->farm, obj);
        EXPECT_EQ(label->text->text, "1m 24s");
        obj->time = 7500.0f;
        world.Frames(1);
        EXPECT_EQ(label->text->text, "2h 5m");
        ++timed;
    }
    EXPECT_EQ(timed, 9 + 3 + 2 + 4);
}

// Awake animals wander, each inside its own pen's fence, however long they roam.
TEST_F(FarmLayoutTest, AnimalsWanderInsideTheirFence) {
    for (UnlockItem* plot : farm.root->GetComponentsInChildren<UnlockItem>(true)) {
        PlayerPrefSave::UnlockItem(plot->gameObject().name());
        plot->CheckUnlock();
    }
    world.Frames(2);
    const auto pens = farm.root->GetComponentsInChildren<AnimalController>(true);
    ASSERT_EQ(pens.size(), 2u);
    for (AnimalController* pen : pens)
        pen->ChangeStatusAnimal(StatusAnimal::grow);
    double farthest = 0;
    for (int step = 0; step < 120; ++step) {
        world.Advance(1.0);
        for (AnimalController* pen : pens) {
            engine::Transform* fence = pen->transform().Find("Fence");
            ASSERT_NE(fence, nullptr);
            float hx = 0, hz = 0;
            for (const engine::MeshPart& p :
                 fence->gameObject().GetComponent<engine::MeshRenderer>()->parts) {
                hx = std::max(hx, std::abs(p.offset.x));
                hz = std::max(hz, std::abs(p.offset.z));
            }
            const engine::Vector3 centre = pen->transform().position();
            for (engine::GameObject* animal : pen->listAnimal) {
                const engine::Vector3 d = animal->transform().position() - centre;
                farthest =
                    std::max(farthest, static_cast<double>(glm::length(engine::Vector2(d.x, d.z))));
                EXPECT_LT(std::abs(d.x), hx) << animal->name() << " of " << pen->gameObject().name()
                                             << " out of the fence after " << step << " s";
                EXPECT_LT(std::abs(d.z), hz) << animal->name() << " of " << pen->gameObject().name()
                                             << " out of the fence after " << step << " s";
            }
        }
        if (HasFailure()) break;
    }
    // They did roam.
    EXPECT_GT(farthest, 1.0);
}

}  // namespace
}  // namespace kestra
