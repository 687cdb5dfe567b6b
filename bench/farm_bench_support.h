// The busy farm the frame benchmarks measure: a save past the tutorial, the boot to the farm, a
// ring of extra working objects for the stress farm, and the chores that keep everything running.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "engine/store/key_value_store.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/item_on_field.h"
#include "farm/machine_controller.h"
#include "farm/tree_controller.h"
#include "scenes/farm_layout.h"
#include "scenes/field_tree_builders.h"
#include "scenes/pen_machine_builders.h"

namespace kestra::bench {

inline constexpr float kFrame = 1.0f / 60.0f;

// A save file of its own in $TMPDIR (else /tmp), removed with its journal afterwards.
class TempSave {
  public:
    explicit TempSave(const std::string& tag) {
        const char* dir = std::getenv("TMPDIR");
        const std::filesystem::path base = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
        path_ = (base / ("kestra_bench_" + tag + "_" + std::to_string(::getpid()) + "_" +
                         std::to_string(counter_++) + ".db"))
                    .string();
        Remove();
    }
    ~TempSave() { Remove(); }
    TempSave(const TempSave&) = delete;
    TempSave& operator=(const TempSave&) = delete;
    const std::string& path() const { return path_; }

  private:
    void Remove() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", ".lock", ".last-good"})
            std::filesystem::remove(path_ + suffix, ec);
    }
    std::string path_;
    static inline int counter_ = 0;
};

// The plots of the shipped farm: the first entries of FarmObjectNames, up to the first working
// object.
inline std::vector<std::string> PlotNames(const GameData& data) {
    std::vector<std::string> plots;
    for (const std::string& name : scenes::FarmObjectNames(data)) {
        if (name == scenes::kTutorialField) break;
        plots.push_back(name);
    }
    return plots;
}

// A player well past the tutorial: every mission done, level 30 (every plot open), every plot
// bought, a full wallet and stock for every machine. Written before the session boots, so the
// plot names come from the shipped data read here: the session's own is loaded by Boot.
inline void PreparePastTutorial(app::GameSession& session) {
    engine::KeyValueStore& store = session.store();
    engine::Services::SetStore(&store);
    PlayerPrefSave::SetIdMissionCurrent(9);
    PlayerPrefSave::SetLevelCurrent(30);
    PlayerPrefSave::SetCountPlayGame(5);
    PlayerPrefSave::SetFirstOder(1);
    PlayerPrefSave::SetFirstOderCustomer(1);
    PlayerPrefSave::SetGold(1e7);
    PlayerPrefSave::SetGem(1e5);
    for (const std::string& plot : PlotNames(LoadGameData(KESTRA_DATA_DIR)))
        PlayerPrefSave::UnlockItem(plot);
    for (int id = 0; id < 32; ++id)
        PlayerPrefSave::ChangeTotalProduct(id, 5000);
}

// Steps frames until `done` holds or `seconds` of game time passed.
template <class Done>
bool RunUntil(app::GameSession& session, Done done, double seconds) {
    const double end = session.runtime().time() + seconds;
    while (session.runtime().time() < end) {
        if (done()) return true;
        session.Step(kFrame);
    }
    return done();
}

// From the advice screen through the start button to the farm, as a player does it.
inline bool BootToFarm(app::GameSession& session) {
    session.Boot();
    if (!RunUntil(
            session, [&] { return session.Phase() == "MainUI"; }, 15.0))
        return false;
    RunUntil(
        session, [] { return false; }, 0.5);
    if (!session.PressStart()) return false;
    return session.RunUntilFarm(60.0, kFrame);
}

inline engine::GameObject* FarmRoot() {
    return engine::FindObject("Farm");
}

// Copies of every working object of the farm (fields, trees, pens, machines), built with the
// farm's own builders from what the shipped objects hold, at `copies` offsets in a ring around
// the farm. Their plots count as bought: the copies stand open.
inline int BuildStressRing(const GameData& data, int copies) {
    engine::GameObject* farm = FarmRoot();
    if (farm == nullptr) return 0;
    const auto fields = farm->GetComponentsInChildren<FieldController>(true);
    const auto trees = farm->GetComponentsInChildren<TreeController>(true);
    const auto pens = farm->GetComponentsInChildren<AnimalController>(true);
    const auto machines = farm->GetComponentsInChildren<MachineController>(true);
    auto lookOf = [&data](int idProduct) -> const ModelLook* {
        if (idProduct < 0 || idProduct >= static_cast<int>(data.dataProduct.listProduct.size()))
            return nullptr;
        return data.FindLook(data.dataProduct.listProduct[static_cast<size_t>(idProduct)].obj.name);
    };
    int built = 0;
    engine::LifecycleHold hold;
    // Far enough out that no copy overlaps the farm (60 x 90 with its trees) or its neighbours.
    const float radius = 140.0f;
    for (int k = 0; k < copies; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(copies);
        const engine::Vector3 offset(radius * std::cos(angle), 0, radius * std::sin(angle));
        const std::string tag = "_S" + std::to_string(k);
        engine::GameObject& ring = engine::CreateGameObject("StressFarm" + tag, &farm->transform());
        // The builders place objects at world positions; the ring root only groups them.
        for (FieldController* f : fields) {
            scenes::CropFieldSettings s;
            s.name = f->gameObject().name() + tag;
            s.position = offset + f->transform().position();
            s.idProduct = f->idProduct;
            s.cropLook = lookOf(f->idProduct);
            scenes::BuildCropField(&ring.transform(), s);
            ++built;
        }
        for (TreeController* t : trees) {
            scenes::FruitTreeSettings s;
            s.name = t->gameObject().name() + tag;
            s.position = offset + t->transform().position();
            s.idProduct = t->idProduct;
            s.fruitCount = static_cast<int>(t->listFruitOnTree.size());
            s.fruitLook = lookOf(t->idProduct);
            scenes::BuildFruitTree(&ring.transform(), s);
            ++built;
        }
        for (AnimalController* p : pens) {
            scenes::AnimalPenSettings s;
            s.name = p->gameObject().name() + tag;
            s.position = offset + p->transform().position();
            s.idFood = p->idFood;
            s.foodNeed = p->foodNeed;
            s.idProduct = p->idProduct;
            s.kind =
                p->idProduct == kProductEgg ? scenes::AnimalKind::hen : scenes::AnimalKind::cow;
            s.animalCount = static_cast<int>(p->listAnimal.size());
            scenes::BuildAnimalPen(&ring.transform(), s);
            ++built;
        }
        for (MachineController* m : machines) {
            scenes::MachineSettings s;
            s.name = m->gameObject().name() + tag;
            s.position = offset + m->transform().position();
            s.slots.clear();
            for (const ListProduce& slot : m->listProduce)
                s.slots.push_back({slot.idProduct, slot.itemMaterials});
            scenes::BuildMachine(&ring.transform(), s);
            ++built;
        }
    }
    return built;
}

// What the farm holds now, for the benchmark's counters.
struct FarmCounts {
    int fields = 0, trees = 0, pens = 0, machines = 0;
    int growing = 0, fed = 0, producing = 0;
};

inline FarmCounts CountFarm() {
    FarmCounts c;
    engine::GameObject* farm = FarmRoot();
    if (farm == nullptr) return c;
    for (FieldController* f : farm->GetComponentsInChildren<FieldController>()) {
        ++c.fields;
        if (f->currentStatus == StatusField::growing) ++c.growing;
    }
    c.trees = static_cast<int>(farm->GetComponentsInChildren<TreeController>().size());
    for (AnimalController* p : farm->GetComponentsInChildren<AnimalController>()) {
        ++c.pens;
        if (p->status == StatusAnimal::grow) ++c.fed;
    }
    for (MachineController* m : farm->GetComponentsInChildren<MachineController>()) {
        ++c.machines;
        if (m->isProducing) ++c.producing;
    }
    return c;
}

// A player's round of chores on every working object that waits for one: ripe fields are
// harvested and sown again, full pens collected and fed, finished slots collected and queued
// again, and the stock topped up so nothing runs short. Calls the objects' own actions.
inline void DoChores() {
    engine::GameObject* farm = FarmRoot();
    if (farm == nullptr) return;
    for (FieldController* f : farm->GetComponentsInChildren<FieldController>()) {
        if (f->currentStatus == StatusField::havest) {
            for (ItemOnField* plot : f->ListItemOnField)
                if (plot != nullptr) plot->onTree = false;
            f->CheckChangeStatusFree();
        }
        if (f->currentStatus == StatusField::free) {
            for (ItemOnField* plot : f->ListItemOnField)
                if (plot != nullptr) plot->onTree = true;
            f->CheckChangeStatusGrow();
        }
    }
    for (AnimalController* p : farm->GetComponentsInChildren<AnimalController>()) {
        if (p->status == StatusAnimal::harvest) p->HarvestAnimal();
        if (p->status == StatusAnimal::hungry) p->FeedAnimal();
    }
    for (MachineController* m : farm->GetComponentsInChildren<MachineController>()) {
        for (int i = 0; i < m->SlotCount(); ++i) {
            if (m->listProduce[static_cast<size_t>(i)].status == StatusMachine::harvest)
                m->Harvest(i);
            if (m->listProduce[static_cast<size_t>(i)].status == StatusMachine::none)
                m->GetMaterialAndProduce(i);
        }
    }
    for (int id = 0; id < 32; ++id) {
        if (PlayerPrefSave::GetTotalProduct(id) < 1000)
            PlayerPrefSave::ChangeTotalProduct(id, 5000);
    }
}

// A booted farm past the tutorial, busy, optionally with the stress ring.
struct BusyFarm {
    explicit BusyFarm(int ringCopies, uint64_t seed = 11)
        : save(ringCopies > 0 ? "stress" : "farm"), session(Options(seed)) {
        PreparePastTutorial(session);
        ok = BootToFarm(session);
        if (!ok) {
            std::fprintf(stderr, "bench: the farm never came up (phase %s)\n",
                         session.Phase().c_str());
            return;
        }
        // A farm whose plots stayed closed would time a nearly empty farm and look fast.
        const FarmCounts open = CountFarm();
        const FarmContent& shipped = session.data().farm;
        if (open.fields + open.trees + open.pens + open.machines !=
            static_cast<int>(shipped.fields.size() + shipped.trees.size() + shipped.pens.size() +
                             shipped.machines.size())) {
            std::fprintf(stderr, "bench: the farm's plots were never bought\n");
            ok = false;
            return;
        }
        if (ringCopies > 0) BuildStressRing(session.data(), ringCopies);
        // Let the new objects start and load, then set everything going and let the first
        // customers arrive.
        for (int i = 0; i < 3; ++i)
            session.Step(kFrame);
        DoChores();
        for (int i = 0; i < 600; ++i)
            session.Step(kFrame);
        DoChores();
    }
    app::SessionOptions Options(uint64_t seed) {
        app::SessionOptions o;
        o.savePath = save.path();
        o.seed = seed;
        return o;
    }

    TempSave save;
    app::GameSession session;
    bool ok = false;
};

// Steps the farm one frame per turn of a benchmark's loop (`state` is a benchmark::State); a
// round of chores comes every `choreFrames` frames, outside the timing, as on a busy farm.
template <class State>
void TimeFramesWithChores(State& state, app::GameSession& session, int choreFrames) {
    int sinceChores = 0;
    for (auto _ : state) {
        session.Step(kFrame);
        if (++sinceChores == choreFrames) {
            state.PauseTiming();
            DoChores();
            sinceChores = 0;
            state.ResumeTiming();
        }
    }
}

}  // namespace kestra::bench
