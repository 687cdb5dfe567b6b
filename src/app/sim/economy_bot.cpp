#include "app/sim/economy_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/game_session.h"
#include "app/script/script_parser.h"
#include "app/script/script_runner.h"
#include "core/data_tables.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/local_clock.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/item_on_field.h"
#include "farm/machine_controller.h"
#include "farm/tree_controller.h"
#include "scenes/scene_query.h"
#include "trade/customer_controller.h"
#include "trade/item_oder.h"
#include "trade/oder.h"
#include "trade/ui_oder.h"
#include "ui/game_manager.h"
#include "world/unlock_item.h"

namespace kestra::app::sim {

namespace {

using scenes::AllComponents;

constexpr double kDaySeconds = 86400.0;
// The longest frame the engine steps; the bot waits with these.
constexpr float kWaitFrame = 0.1f;
// The first day of every simulation, a Monday, from its midnight: the same dates on any machine.
const engine::LocalDateTime kFirstMorning{2027, 1, 4, 0, 0, 0};
// Missions of the tutorial the bot follows: two name a plot to buy (before the tutorial ends no
// other is bought), one opens the order board, one sends the farmer into the house.
constexpr int kMissionHenHouse = 2;
constexpr int kMissionBakery = 4;
constexpr int kMissionOrder = 6;
constexpr int kMissionHouse = 8;
constexpr int kMissionsDone = 9;
constexpr size_t kFailureNotesKept = 12;
// The storage keeps this many of each product for orders, feed and machines; the rest is sold
// when there are at least this many more.
constexpr int kKeepInStorage = 12;
constexpr int kSellAtLeast = 6;

// A wall clock that only moves with the game: a run reads the same dates on every machine.
class GameTimeClock final : public engine::LocalClock {
  public:
    explicit GameTimeClock(double now) : now_(now) {}
    double NowLocalSeconds() const override { return now_; }
    void Move(double seconds) { now_ += seconds; }

  private:
    double now_;
};

uint64_t MixSeed(uint64_t seed, uint64_t n) {
    // splitmix64 over the pair: neighbouring sessions get unrelated draws.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (n + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool Live(const engine::Component& c) {
    return c.gameObject().activeInHierarchy();
}

// Whether a button at `path` is up and takes a press now (no waiting for it).
bool ButtonUp(const std::string& path) {
    for (engine::Button* b : scenes::FindButtons(path)) {
        if (scenes::Shown(b->gameObject()) && b->IsInteractable()) return true;
    }
    return false;
}

std::vector<int> StockNow(size_t products) {
    std::vector<int> out(products);
    for (size_t i = 0; i < products; ++i)
        out[i] = PlayerPrefSave::GetTotalProduct(static_cast<int>(i));
    return out;
}

bool HasMaterials(const ListProduce& slot) {
    for (const ItemMaterial& m : slot.itemMaterials) {
        if (PlayerPrefSave::GetTotalProduct(m.id) < m.totalNeed) return false;
    }
    return true;
}

// The buttons that close a panel holding the farmer, the level-up screen first. A customer's
// panel goes with its sell button (it reads "wait" and sells nothing when the storage is short).
const char* const kCloses[] = {
    "UILevelUp/Panel/BtnClose",       "UIRewardGold/Panel/BtnClose",
    "UIRewardGem/Panel/BtnClose",     "UIBuyMoreProduct/Window/BtnClose",
    "UIMachine/Window/BtnClose",      "UIOder/Window/BtnClose",
    "UIStorageHouse/Window/BtnClose", "UIGemShop/Panel/BtnClose",
    "UICustomer/Edge/Box/BtnSell",
};

// A walk held up this long by a panel that opened on the way (the level-up screen after the
// last crop flew in, a machine the farmer brushed past) has the panel tapped away.
constexpr double kHeldUpSeconds = 1.0;

bool ControlsHeld() {
    return GameManager::instance != nullptr && GameManager::instance->pauseControl;
}

// Taps away the first panel that holds the farmer; false when none is up.
bool TapAwayPanel() {
    for (const char* path : kCloses) {
        for (engine::Button* b : scenes::FindButtons(path)) {
            if (!scenes::Shown(b->gameObject()) || !b->IsInteractable()) continue;
            b->onClick.Invoke();
            return true;
        }
    }
    return false;
}

// The game's side of the runner, with the clock following game time and a look at the wallet
// every second of play.
class SimPort final : public ScriptSession {
  public:
    SimPort(GameSession& session, GameTimeClock& clock, std::function<void()> eachSecond)
        : s_(session), clock_(clock), eachSecond_(std::move(eachSecond)) {}

    void Step(float dt) override {
        s_.Step(dt);
        clock_.Move(dt);
        heldFor_ = walking_ && ControlsHeld() ? heldFor_ + dt : 0.0;
        if (heldFor_ >= kHeldUpSeconds) {
            heldFor_ = 0.0;
            if (TapAwayPanel()) ++panelsTappedAway_;
        }
        played_ += dt;
        sinceLook_ += dt;
        if (sinceLook_ >= 1.0) {
            sinceLook_ -= 1.0;
            eachSecond_();
        }
    }
    engine::KeyValueStore& store() override { return s_.store(); }
    void MoveClock(double seconds) override { clock_.Move(seconds); }
    void Restart() override {
        s_.Restart();
        // Every boot seeds the game's random source; each session draws its own numbers.
        engine::Random::Seed(MixSeed(seed_, ++boots_));
    }
    void Pause(bool paused) override { s_.Pause(paused); }
    std::string Phase() const override { return s_.Phase(); }
    bool LoadingScreenVisible() const override { return s_.LoadingScreenVisible(); }
    engine::GameObject* Farmer() const override { return s_.Farmer(); }
    bool Screenshot(const std::string&, std::string& why) override {
        why = "the simulator takes no pictures";
        return false;
    }

    void SetSeed(uint64_t seed) {
        seed_ = seed;
        engine::Random::Seed(MixSeed(seed_, boots_));
    }
    double played() const { return played_; }
    // While the bot walks, a panel that comes up on the way is tapped away.
    void SetWalking(bool walking) {
        walking_ = walking;
        heldFor_ = 0.0;
    }
    int panelsTappedAway() const { return panelsTappedAway_; }

  private:
    GameSession& s_;
    GameTimeClock& clock_;
    std::function<void()> eachSecond_;
    double played_ = 0;
    double sinceLook_ = 0;
    bool walking_ = false;
    double heldFor_ = 0;
    int panelsTappedAway_ = 0;
    uint64_t seed_ = 1;
    uint64_t boots_ = 0;
};

class EconomyBot {
  public:
    EconomyBot(const SimSettings& settings, GameSession& session, GameTimeClock& clock,
               double firstStart)
        : settings_(settings),
          session_(session),
          clock_(clock),
          firstStart_(firstStart),
          port_(session, clock, [this] { EverySecond(); }),
          runner_(port_, RunnerFor(settings)) {
        port_.SetSeed(settings.seed);
        const GameData& data = session.data();
        products_ = data.dataProduct.listProduct.size();
        for (const ItemProduct& p : data.dataProduct.listProduct) {
            result_.productNames.push_back(p.name.en);
            result_.productLevels.push_back(p.levelUnlock);
        }
        for (size_t l = 0; l < data.dataLevelUp.size(); ++l)
            levelNeeds_.push_back(data.dataLevelUp[l].expNeed);
        result_.days = settings.days;
        result_.levels.push_back({1, 0.0, 0.0});
    }

    SimResult Play() {
        const int perDay = static_cast<int>(settings_.sessionHours.size());
        const int total = settings_.days * perDay;
        int done = 0;
        for (int day = 0; day < settings_.days; ++day) {
            StartDay(day);
            for (int s = 0; s < perDay; ++s) {
                const double start =
                    firstStart_ + day * kDaySeconds + settings_.sessionHours[s] * 3600.0;
                PlaySession(start, s == 0);
                result_.sessions.push_back({DayNow(), PlayerPrefSave::LevelCurrent(),
                                            PlayerPrefSave::Gold(), PlayerPrefSave::Gem()});
                if (settings_.progress) settings_.progress(++done, total);
            }
            EndDay();
        }
        result_.secondsPlayed = port_.played();
        result_.panelsTappedAway = port_.panelsTappedAway();
        return std::move(result_);
    }

  private:
    static RunnerSettings RunnerFor(const SimSettings& s) {
        RunnerSettings r;
        r.out = [](const std::string&) {};
        r.frameSeconds = s.frameSeconds;
        // The farm crosses in about 15 s; a walk that takes longer has been stopped by a panel.
        r.walkTimeout = 20.0;
        return r;
    }

    // --- the record -----------------------------------------------------------------------

    double DayNow() const { return (clock_.NowLocalSeconds() - firstStart_) / kDaySeconds; }
    double MinutesNow() const { return port_.played() / 60.0; }

    void EverySecond() {
        const double gold = PlayerPrefSave::Gold();
        const double gems = PlayerPrefSave::Gem();
        result_.lowestGold = std::min(result_.lowestGold, gold);
        result_.lowestGems = std::min(result_.lowestGems, gems);
        const int level = PlayerPrefSave::LevelCurrent();
        while (result_.levels.back().level < level)
            result_.levels.push_back({result_.levels.back().level + 1, DayNow(), MinutesNow()});
        for (PlotMark& p : result_.plots) {
            if (p.dayBought < 0 && PlayerPrefSave::CheckUnlockItem(p.name)) {
                p.dayBought = DayNow();
                p.minutesBought = MinutesNow();
            }
        }
    }

    void StartDay(int day) {
        today_ = DayRow{};
        today_.day = day + 1;
        today_.made.assign(products_, 0);
        today_.sold.assign(products_, 0);
        dayStartMinutes_ = MinutesNow();
    }

    void EndDay() {
        today_.level = PlayerPrefSave::LevelCurrent();
        today_.gold = PlayerPrefSave::Gold();
        today_.gems = PlayerPrefSave::Gem();
        today_.expInLevel = PlayerPrefSave::ExpCurrent();
        double passed = 0;
        for (int l = 1; l < today_.level; ++l)
            passed += NeedOf(l);
        today_.expTotal = passed + today_.expInLevel;
        today_.plotsOwned = 0;
        for (const PlotMark& p : result_.plots)
            today_.plotsOwned += p.dayBought >= 0 ? 1 : 0;
        today_.minutesPlayed = MinutesNow() - dayStartMinutes_;
        result_.rows.push_back(today_);
    }

    double NeedOf(int level) const {
        if (levelNeeds_.empty()) return 0;
        const int row = std::clamp(level, 0, static_cast<int>(levelNeeds_.size()) - 1);
        return levelNeeds_[static_cast<size_t>(row)];
    }

    // What a chore changed in the storage: production counts what came in, trade what went out.
    enum class Chore { Produce, Trade };
    template <class F>
    bool Counted(Chore kind, F&& work) {
        const std::vector<int> before = StockNow(products_);
        const bool did = work();
        const std::vector<int> after = StockNow(products_);
        for (size_t i = 0; i < products_; ++i) {
            const int d = after[i] - before[i];
            if (kind == Chore::Produce && d > 0) today_.made[i] += d;
            if (kind == Chore::Trade && d < 0) today_.sold[i] -= d;
        }
        return did;
    }

    // --- steps through the scripted player -------------------------------------------------

    bool Run(StepKind kind, const std::string& text = {}, double number = 0,
             AllActionPlayer action = AllActionPlayer::None) {
        ScriptStep step;
        step.kind = kind;
        step.text = text;
        step.number = number;
        step.action = action;
        std::string why;
        bool ok = false;
        port_.SetWalking(kind == StepKind::WalkTo || kind == StepKind::WalkOut);
        try {
            ok = runner_.RunStep(step, why);
        } catch (const std::exception& e) {
            why = e.what();
        }
        port_.SetWalking(false);
        if (trace_)
            std::fprintf(stderr, "[%8.1f s] %s %s %s%s\n", port_.played(), StepKindName(kind),
                         text.c_str(), ok ? "" : "FAILED: ", ok ? "" : why.c_str());
        if (!ok) {
            ++result_.stepFailures;
            if (result_.failureNotes.size() < kFailureNotesKept) {
                char at[48];
                std::snprintf(at, sizeof at, "day %.2f: ", DayNow() + 1.0);
                result_.failureNotes.push_back(at + std::string(StepKindName(kind)) + " " + text +
                                               ": " + why);
            }
        }
        return ok;
    }
    // A walk that a panel stopped (a level-up screen coming up on the way) goes on once the
    // panel is closed.
    bool WalkTo(const std::string& path) {
        ClosePopups();
        if (Run(StepKind::WalkTo, path)) return true;
        if (scenes::FreezingPanels().empty()) return false;
        ClosePopups();
        return Run(StepKind::WalkTo, path);
    }
    void WalkOut() { Run(StepKind::WalkOut); }
    bool Act(AllActionPlayer action, const char* name) {
        return Run(StepKind::Act, name, 0, action);
    }
    bool Press(const std::string& path) { return Run(StepKind::Press, path); }
    void Wait(double seconds) { Run(StepKind::Wait, {}, seconds); }

    // Plays on with nothing to do: long frames, as the engine allows.
    void Idle(double seconds) {
        for (double t = 0; t < seconds; t += kWaitFrame)
            port_.Step(kWaitFrame);
    }

    // Closes whatever panel holds the farmer, as a player taps it away.
    void ClosePopups() {
        for (int pass = 0; pass < 4; ++pass) {
            bool any = false;
            for (const char* path : kCloses) {
                if (!ButtonUp(path)) continue;
                Press(path);
                Wait(0.5);
                any = true;
            }
            if (!any) return;
        }
    }

    // --- a session ---------------------------------------------------------------------------

    void PlaySession(double start, bool firstOfDay) {
        const double away = start - clock_.NowLocalSeconds();
        if (!started_) {
            // The session booted on the first morning; the first start begins the game.
            started_ = true;
            Run(StepKind::Start);
        } else {
            // Closing the app and opening it again after the time away, as a restart does.
            Run(StepKind::Clock, {}, std::max(0.0, away));
            Run(StepKind::Restart);
        }
        // Plots open their objects a moment after the farm is up.
        Wait(3);
        if (result_.plots.empty()) CollectPlots();
        const double end = port_.played() + settings_.sessionSeconds;
        soldThisSession_ = false;
        if (firstOfDay && PlayerPrefSave::IdMissionCurrent() >= kMissionsDone) VisitDecor();
        while (port_.played() < end && session_.Phase() == "farm") {
            const double roundStart = port_.played();
            bool did = false;
            ClosePopups();
            did |= TutorialHouse();
            did |= BuyPlots(end);
            did |= WorkFields(end);
            did |= WorkPens(end);
            did |= WorkTrees(end);
            did |= WorkMachines(end);
            did |= FillOrders(end);
            did |= ServeCustomers(end);
            if (!soldThisSession_) did |= SellSurplus(end);
            // A round the game let nothing through (every step refused at once) waits too.
            if (!did || port_.played() - roundStart < 0.5)
                Idle(std::min(10.0, end - port_.played()));
        }
        // A session that left the farm (a decor round trip that did not come back) ends early;
        // the next start brings the farm back.
    }

    void CollectPlots() {
        for (UnlockItem* u : AllComponents<UnlockItem>()) {
            PlotMark p;
            p.name = u->gameObject().name();
            p.levelUnlock = u->levelUnlock;
            p.price = static_cast<float>(u->originPrice);
            if (PlayerPrefSave::CheckUnlockItem(p.name)) {
                p.dayBought = DayNow();
                p.minutesBought = MinutesNow();
            }
            result_.plots.push_back(p);
        }
    }

    // --- chores: each returns whether it did something ----------------------------------------

    bool TutorialHouse() {
        if (PlayerPrefSave::IdMissionCurrent() != kMissionHouse) return false;
        WalkTo("MainHouse");
        Wait(5);
        WalkOut();
        return true;
    }

    bool BuyPlots(double end) {
        const int level = PlayerPrefSave::LevelCurrent();
        const int mission = PlayerPrefSave::IdMissionCurrent();
        bool did = false;
        for (UnlockItem* u : AllComponents<UnlockItem>()) {
            if (port_.played() >= end) break;
            const std::string name = u->gameObject().name();
            if (PlayerPrefSave::CheckUnlockItem(name) || level < u->levelUnlock) continue;
            // The tutorial leads the way: only the plot its mission names.
            if (mission < kMissionsDone &&
                !(mission == kMissionHenHouse && name == kPlotHenHouse) &&
                !(mission == kMissionBakery && name == kPlotBakery))
                continue;
            if (PlayerPrefSave::Gold() < static_cast<double>(u->price)) continue;
            if (!WalkTo(name)) continue;
            // The plot takes the gold a little at a time while the farmer stands in it.
            for (int i = 0; i < 100 && !PlayerPrefSave::CheckUnlockItem(name); ++i)
                Wait(0.5);
            ClosePopups();
            WalkOut();
            // The working object behind the plot opens a moment after the payment.
            Wait(3);
            did = true;
        }
        return did;
    }

    bool SweepField(FieldController& f) {
        const std::string name = f.gameObject().name();
        for (ItemOnField* plot : f.ListItemOnField) {
            if (plot == nullptr) continue;
            ClosePopups();
            WalkTo(name + "/" + plot->gameObject().name());
        }
        ClosePopups();
        return true;
    }

    bool WorkFields(double end) {
        bool did = false;
        for (FieldController* f : AllComponents<FieldController>()) {
            if (port_.played() >= end) break;
            if (!Live(*f) || f->currentStatus == StatusField::growing) continue;
            const std::string name = f->gameObject().name();
            Counted(Chore::Produce, [&] {
                if (!WalkTo(name)) return false;
                if (f->currentStatus == StatusField::havest &&
                    Act(AllActionPlayer::Harvest, "Harvest")) {
                    SweepField(*f);
                    // The crops fly to the storage and their experience may raise the level.
                    Wait(1.5);
                    ClosePopups();
                }
                if (f->currentStatus == StatusField::free && Act(AllActionPlayer::Seed, "Seed"))
                    SweepField(*f);
                WalkOut();
                return true;
            });
            did = true;
        }
        return did;
    }

    bool WorkPens(double end) {
        bool did = false;
        for (AnimalController* p : AllComponents<AnimalController>()) {
            if (port_.played() >= end) break;
            if (!Live(*p)) continue;
            const bool ripe = p->status == StatusAnimal::harvest;
            const bool feedable = p->status == StatusAnimal::hungry &&
                                  PlayerPrefSave::GetTotalProduct(p->idFood) >= p->foodNeed;
            if (!ripe && !feedable) continue;
            const std::string name = p->gameObject().name();
            Counted(Chore::Produce, [&] {
                if (!WalkTo(name)) return false;
                if (p->status == StatusAnimal::harvest &&
                    Act(AllActionPlayer::AnimalHarvest, "AnimalHarvest")) {
                    // The products fly to the storage before they count.
                    Wait(2);
                    ClosePopups();
                }
                if (p->status == StatusAnimal::hungry &&
                    PlayerPrefSave::GetTotalProduct(p->idFood) >= p->foodNeed)
                    Act(AllActionPlayer::AnimalEat, "AnimalEat");
                ClosePopups();
                WalkOut();
                return true;
            });
            did = true;
        }
        return did;
    }

    bool WorkTrees(double end) {
        bool did = false;
        for (TreeController* t : AllComponents<TreeController>()) {
            if (port_.played() >= end) break;
            if (!Live(*t) || t->statusTree != StatusTree::havest) continue;
            const std::string name = t->gameObject().name();
            Counted(Chore::Produce, [&] {
                if (!WalkTo(name)) return false;
                if (Act(AllActionPlayer::HarvestTree, "HarvestTree")) {
                    // Each tap shakes one fruit down; the tap after the last ends the harvest.
                    for (int tap = 0; tap < 12 && t->isActionHarvest; ++tap) {
                        Run(StepKind::Tap);
                        Wait(0.6);
                    }
                    Wait(1);
                }
                ClosePopups();
                WalkOut();
                return true;
            });
            did = true;
        }
        return did;
    }

    bool WorkMachines(double end) {
        const int level = PlayerPrefSave::LevelCurrent();
        const auto& products = session_.data().dataProduct.listProduct;
        auto unlocked = [&](int id) {
            return id >= 0 && id < static_cast<int>(products.size()) &&
                   products[static_cast<size_t>(id)].levelUnlock <= level;
        };
        bool did = false;
        for (MachineController* m : AllComponents<MachineController>()) {
            if (port_.played() >= end) break;
            if (!Live(*m)) continue;
            bool wanted = false;
            for (const ListProduce& slot : m->listProduce) {
                wanted |= slot.status == StatusMachine::harvest ||
                          (slot.status == StatusMachine::none && unlocked(slot.idProduct) &&
                           HasMaterials(slot));
            }
            if (!wanted) continue;
            const std::string name = m->gameObject().name();
            Counted(Chore::Produce, [&] {
                if (!WalkTo(name)) return false;
                for (int i = 0; i < m->SlotCount(); ++i) {
                    const std::string row = "Row" + std::to_string(i) + "/Unlock/";
                    if (m->listProduce[static_cast<size_t>(i)].status == StatusMachine::harvest &&
                        ButtonUp(row + "BtnHarvest"))
                        Press(row + "BtnHarvest");
                }
                ClosePopupsExcept("UIMachine/Window/BtnClose");
                for (int i = 0; i < m->SlotCount(); ++i) {
                    const ListProduce& slot = m->listProduce[static_cast<size_t>(i)];
                    const std::string row = "Row" + std::to_string(i) + "/Unlock/";
                    if (slot.status == StatusMachine::none && unlocked(slot.idProduct) &&
                        HasMaterials(slot) && ButtonUp(row + "BtnProduce"))
                        Press(row + "BtnProduce");
                }
                ClosePopups();
                WalkOut();
                return true;
            });
            did = true;
        }
        return did;
    }

    // The level-up screen can come over the machine panel; that one goes, the panel stays.
    void ClosePopupsExcept(const std::string& keep) {
        for (const char* path : {"UILevelUp/Panel/BtnClose", "UIBuyMoreProduct/Window/BtnClose"}) {
            if (path != keep && ButtonUp(path)) {
                Press(path);
                Wait(0.5);
            }
        }
    }

    // The board position that pays best among the orders the storage covers now, and its
    // card's name; "" when none is covered. The cards show the board only while it is open, so
    // the board itself is read.
    static std::string BestOrder() {
        std::string best;
        float bestGold = -1;
        for (UIOder* board : AllComponents<UIOder>()) {
            for (size_t i = 0; i < board->oders.size() && i < board->listItemOder.size(); ++i) {
                const Oder& o = board->oders[i];
                engine::GameObject* card = board->listItemOder[i];
                if (card == nullptr || o.ProductNeed.empty() || !OderCovered(o)) continue;
                auto* item = card->GetComponent<ItemOder>();
                // A claimed card is covered for a while before its next order shows.
                if (item != nullptr && item->objNextOder != nullptr &&
                    item->objNextOder->activeInHierarchy())
                    continue;
                if (o.gold > bestGold) {
                    bestGold = o.gold;
                    best = card->name();
                }
            }
        }
        return best;
    }

    bool FillOrders(double end) {
        if (PlayerPrefSave::IdMissionCurrent() < kMissionOrder) return false;
        engine::GameObject* house = engine::FindObject("OderHouse");
        if (house == nullptr || !house->activeInHierarchy() || BestOrder().empty()) return false;
        Counted(Chore::Trade, [&] {
            if (!WalkTo("OderHouse")) return false;
            for (int claims = 0; claims < 12 && port_.played() < end; ++claims) {
                const std::string card = BestOrder();
                if (card.empty()) break;
                if (!Press(card + "/BtnClaim")) break;
                Wait(0.5);
                ClosePopupsExcept("UIOder/Window/BtnClose");
            }
            ClosePopups();
            WalkOut();
            return true;
        });
        return true;
    }

    bool ServeCustomers(double end) {
        bool did = false;
        for (CustomerController* c : AllComponents<CustomerController>()) {
            if (port_.played() >= end) break;
            if (!Live(*c) || c->currentStatusCustomer != StatusCustomer::WaitOder) continue;
            const bool covered = OderCovered(c->oder);
            const std::string name = c->gameObject().name();
            Counted(Chore::Trade, [&] {
                // A customer's panel opens when the farmer walks in, not on one already there.
                WalkOut();
                if (!WalkTo(name)) return false;
                // One the farm cannot serve is sent on, so another comes in its place.
                Press(covered ? "UICustomer/Edge/Box/BtnSell" : "UICustomer/Edge/Box/BtnRefuse");
                Wait(0.5);
                ClosePopups();
                WalkOut();
                return true;
            });
            did = true;
        }
        return did;
    }

    // A plot the level allows and the wallet does not: the surplus is sold for it.
    bool PlotWanted() const {
        const int level = PlayerPrefSave::LevelCurrent();
        for (UnlockItem* u : AllComponents<UnlockItem>()) {
            if (!PlayerPrefSave::CheckUnlockItem(u->gameObject().name()) &&
                level >= u->levelUnlock && PlayerPrefSave::Gold() < static_cast<double>(u->price))
                return true;
        }
        return false;
    }

    // Once a session, when a plot waits for gold: what the storage holds beyond a reserve for
    // orders, feed and machines goes at the storage house's price.
    bool SellSurplus(double end) {
        if (PlayerPrefSave::IdMissionCurrent() < kMissionsDone || !PlotWanted()) return false;
        engine::GameObject* house = engine::FindObject("StorageHouse");
        if (house == nullptr || !house->activeInHierarchy()) return false;
        std::vector<int> surplus;
        for (size_t i = 0; i < products_; ++i) {
            if (PlayerPrefSave::GetTotalProduct(static_cast<int>(i)) >=
                kKeepInStorage + kSellAtLeast)
                surplus.push_back(static_cast<int>(i));
        }
        if (surplus.empty()) return false;
        soldThisSession_ = true;
        Counted(Chore::Trade, [&] {
            if (!WalkTo("StorageHouse")) return false;
            for (int id : surplus) {
                if (port_.played() >= end) break;
                if (!Press("Item" + std::to_string(id) + "/BtnSell")) continue;
                Press("PopupSell/Window/BtnMax");
                for (int k = 0; k < kKeepInStorage; ++k)
                    Press("PopupSell/Window/BtnMinus");
                Press("PopupSell/Window/BtnSell");
                Wait(0.3);
            }
            ClosePopups();
            WalkOut();
            return true;
        });
        return true;
    }

    // Once a day: the idle gems of the decor house, and the gem decor the wallet allows, the
    // cheapest first (the only thing the bot spends gems on: more idle income).
    void VisitDecor() {
        if (!ButtonUp("BtnDeco")) return;
        Press("BtnDeco");
        Wait(6);
        if (ButtonUp("UIDeco/IdleBox/BtnClaim")) Press("UIDeco/IdleBox/BtnClaim");
        Wait(1);
        const auto& rooms = session_.data().DataDeco.listItemDeco;
        const int level = PlayerPrefSave::LevelCurrent();
        for (int bought = 0; bought < 8; ++bought) {
            int room = -1, variant = -1;
            float cheapest = 0;
            for (size_t r = 0; r < rooms.size(); ++r) {
                for (size_t v = 0; v < rooms[r].listDeco.size(); ++v) {
                    const auto& d = rooms[r].listDeco[v];
                    if (d.typeUnlock != Pelmore::DecoHouse::TypeUnlockDecoRoom::Gem) continue;
                    if (d.levelUnlock > level || d.price > PlayerPrefSave::Gem()) continue;
                    if (PlayerPrefSave::CheckOwnDeco(static_cast<int>(r), static_cast<int>(v)))
                        continue;
                    if (room < 0 || d.price < cheapest) {
                        room = static_cast<int>(r);
                        variant = static_cast<int>(v);
                        cheapest = d.price;
                    }
                }
            }
            if (room < 0) break;
            Press("Tab" + std::to_string(room));
            Wait(0.5);
            if (!Press("ItemDeco" + std::to_string(variant) + "/Unlock/BtnBuy")) break;
            Wait(0.5);
        }
        Press("UIDeco/BtnBack");
        Wait(6);
        Run(StepKind::Start);  // waits for the farm and its closed loading screen
        Wait(3);
    }

    const SimSettings& settings_;
    GameSession& session_;
    GameTimeClock& clock_;
    double firstStart_;
    SimPort port_;
    ScriptRunner runner_;
    size_t products_ = 0;
    std::vector<float> levelNeeds_;
    SimResult result_;
    DayRow today_;
    double dayStartMinutes_ = 0;
    bool started_ = false;
    bool soldThisSession_ = false;
    // KESTRA_SIM_TRACE=1 prints every step the bot takes, for finding where it gets lost.
    bool trace_ = std::getenv("KESTRA_SIM_TRACE") != nullptr;
};

}  // namespace

SimResult RunSimulation(const SimSettings& settings) {
    const double firstStart = engine::ToLocalSeconds(kFirstMorning);
    GameTimeClock clock(firstStart +
                        (settings.sessionHours.empty() ? 0.0 : settings.sessionHours[0] * 3600.0));
    SessionOptions so;
    so.dataDir = settings.dataDir;
    so.seed = settings.seed;
    so.headless = true;
    so.clock = &clock;
    GameSession session(so);
    session.Boot();
    SimResult result;
    {
        EconomyBot bot(settings, session, clock, firstStart);
        result = bot.Play();
    }
    session.Finish();
    return result;
}

}  // namespace kestra::app::sim
