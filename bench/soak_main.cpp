// The soak player: hours of game time of ordinary play on a save past the tutorial, watching the
// wallet and the process's memory.
//
//   kestra-soak --save PATH [--minutes N] [--settle M] [--seed S]
//
// It boots the game on the save, starts it, and plays rounds of chores as a player does them:
// walks (the farmer is moved frame by frame) to every open field, pen, tree and machine and works
// it through the offers and panels the game shows, buys plots it can afford, claims orders and
// serves customers, closing whatever popup comes up. Every second of game time it checks that
// gold and gems are not below 0; every game minute it prints a line with the memory (VmRSS and
// VmHWM from /proc/self/status), the wallet and the level. Exit 0 when the wallet never went
// below 0 and the peak memory after the first M minutes (default 1; a sanitizer's pools take
// longer to fill) stayed within 2 % and 1 MB of the peak at minute M; 1 otherwise; 2 when the
// game could not start.
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "core/event_dispatcher.h"
#include "core/messages.h"
#include "core/player_pref_save.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "farm/animal_controller.h"
#include "farm/field_controller.h"
#include "farm/item_on_field.h"
#include "farm/machine_controller.h"
#include "farm/tree_controller.h"
#include "trade/customer_controller.h"
#include "world/unlock_item.h"

namespace kestra::soak {
namespace {

// Each step is a fixed sixtieth of a second whatever the host's speed, so the run's clocks count
// simulated time, not wall time.
constexpr float kFrame = 1.0f / 60.0f;
// Units per second: 6 / 60 moves the farmer 0.1 units a frame.
constexpr float kWalkSpeed = 6.0f;

// Pass the name with its colon, as in "VmRSS:". The prefix match finds the line, the + 1 skips the
// separator after the colon, and atol stops at the unit. Returns -1 when no line matches or the
// file can't be read.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    }
    return -1;
}

// The list is a snapshot of the loaded scenes. Callers step frames while they walk through it, so
// objects that appear meanwhile are met only at the next call.
template <class T>
std::vector<T*> AllLive() {
    std::vector<T*> out;
    for (const auto& scene : engine::Runtime::Current().scenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (T* t : root->GetComponentsInChildren<T>())
                out.push_back(t);
        }
    }
    return out;
}

// Being active isn't enough: a panel faded out through its canvas group can still be active, and
// its buttons must not count as clickable.
bool Shown(const engine::GameObject& obj) {
    return obj.activeInHierarchy() && engine::CanvasGroup::EffectiveAlpha(obj) > 0.001f;
}

// Plays the game from outside. Round picks the work, WalkTo brings the farmer to it, the game
// answers with messages that OnOffer keeps in offers_, and Offer runs one of them. Every wait goes
// through Frames, which advances the clock and runs the checks, so a failure found in the middle
// of a chore stops the rest of the round.
class Soak {
  public:
    Soak(app::GameSession& session, double minutes) : s_(session), endTime_(minutes * 60.0) {
        // The callback captures this, so it must not outlive the object. The pair (this, 1) is its
        // key, which lets the destructor name the same listener again without the function.
        Observer::EventDispatcher::Instance().RegisterListener(
            EventID::OnShowUIAction,
            Observer::Callback::Keyed(this, 1, [this](const std::any& p) { OnOffer(p); }));
    }
    ~Soak() {
        Observer::EventDispatcher::Instance().RemoveListener(
            EventID::OnShowUIAction, Observer::Callback::Keyed(this, 1, nullptr));
    }

    // A failure also counts as done, so the caller's loop ends early; failed() then tells the two
    // endings apart.
    bool done() const { return played_ >= endTime_ || failed_; }
    bool failed() const { return failed_; }

    // The time limit is tested between objects, not inside a chore, so a run may go somewhat past
    // its end while the last chore is finished.
    void Round() {
        CloseOpenPanels();
        BuyPlots();
        for (FieldController* f : AllLive<FieldController>()) {
            if (done()) return;
            WorkField(*f);
        }
        for (AnimalController* p : AllLive<AnimalController>()) {
            if (done()) return;
            WorkPen(*p);
        }
        for (TreeController* t : AllLive<TreeController>()) {
            if (done()) return;
            WorkTree(*t);
        }
        for (MachineController* m : AllLive<MachineController>()) {
            if (done()) return;
            WorkMachine(*m);
        }
        ClaimOrders();
        ServeCustomers();
        // Makes a full round take at least two seconds of game time even when there was nothing to
        // do, so a loop over Round reaches its end.
        Frames(120);
    }

    // The peak memory after the settling minutes against the peak at their end; prints the
    // verdict. Allowed: 2 % of it and 1 MB, for the allocator's own rounding.
    bool MemoryFlat(int settleMinutes) const {
        // Points into samples_, which holds still here because only Check adds to it.
        const Sample* base = nullptr;
        long peak = 0;
        for (const Sample& sm : samples_) {
            if (sm.minute == settleMinutes) base = &sm;
            if (sm.minute > settleMinutes) peak = std::max(peak, sm.hwm);
        }
        // Without a sample at the settling minute, or with none after it, there is nothing to
        // compare and the run counts as flat. With one minute played and a settling time of 1, for
        // example, peak stays 0.
        if (base == nullptr || peak == 0) return true;
        // In kB: a base of 204800 allows 4096 + 1024 = 5120 more, so a later peak of up to 209920
        // passes.
        const long allowed = base->hwm / 50 + 1024;
        std::printf(
            "soak: peak memory %ld kB at minute %d, %ld kB at most after it (allowed +%ld "
            "kB)\n",
            base->hwm, settleMinutes, peak, allowed);
        return peak <= base->hwm + allowed;
    }

  private:
    // One reading per game minute, in kB; -1 stands for a value that could not be read.
    struct Sample {
        int minute;
        long rss;
        long hwm;
    };

    void OnOffer(const std::any& p) {
        // The pointer form of any_cast gives null for another payload type instead of throwing.
        const auto* msg = std::any_cast<MessageUIAction>(&p);
        if (msg == nullptr) return;
        // A hide message drops every offer, whichever object it was about.
        if (!msg->isShow) {
            offers_.clear();
            return;
        }
        // An exclusive offer replaces the earlier ones; others add up, and Offer takes the oldest
        // match.
        if (msg->isShowOne) offers_.clear();
        offers_.push_back(*msg);
    }

    bool Offer(AllActionPlayer action) {
        for (const MessageUIAction& m : offers_) {
            if (m.actionPlayer != action || !m.action) continue;
            // Copied before the call: the action or the frames after it can bring a message that
            // clears or grows offers_, which would destroy the stored function and leave m
            // dangling. For the same reason the loop returns without touching the list again.
            auto fn = m.action;
            fn();
            Frames(2);
            return true;
        }
        return false;
    }

    // The only place where played_ moves. After a failure it steps nothing, so the remaining waits
    // of a chore cost no time.
    void Frames(int n) {
        for (int i = 0; i < n && !failed_; ++i) {
            s_.Step(kFrame);
            played_ += kFrame;
            if (played_ >= nextCheck_) Check();
        }
    }

    void Check() {
        // Advances from the previous due time, not from played_, so the checks stay on whole
        // seconds.
        nextCheck_ += 1.0;
        const double gold = PlayerPrefSave::Gold();
        const double gem = PlayerPrefSave::Gem();
        if (gold < 0 || gem < 0) {
            std::printf("soak: FAIL at %.0f s: gold %.0f, gems %.0f\n", played_, gold, gem);
            failed_ = true;
        }
        // Tested even after a wallet failure, so both causes are printed when both occur.
        if (s_.Phase() != "farm") {
            std::printf("soak: FAIL at %.0f s: the game left the farm (phase %s)\n", played_,
                        s_.Phase().c_str());
            failed_ = true;
        }
        // The small tolerance keeps rounding in the summed frame times from delaying the minute's
        // line to the next check, a second later.
        if (played_ + 1e-6 >= nextMinute_) {
            // Taken before nextMinute_ moves on: 60 gives minute 1, 120 gives minute 2.
            const int minute = static_cast<int>(std::lround(nextMinute_ / 60.0));
            nextMinute_ += 60.0;
            const Sample sample{minute, StatusKb("VmRSS:"), StatusKb("VmHWM:")};
            samples_.push_back(sample);
            // The heap in use and SQLite's share of it tell a leak from a cache filling up
            // (under AddressSanitizer the heap figure is the sanitizer's, often 0).
            const long heap = static_cast<long>(mallinfo2().uordblks / 1024);
            const long sqlite = static_cast<long>(sqlite3_memory_used() / 1024);
            std::printf(
                "minute %3d  rss %7ld kB  peak %7ld kB  heap %7ld kB  sqlite %5ld kB  "
                "gold %9.0f  gems %6.0f  level %2d\n",
                sample.minute, sample.rss, sample.hwm, heap, sqlite, gold, gem,
                PlayerPrefSave::LevelCurrent());
            // Lets a long run be followed through a pipe or log file, and keeps the lines printed
            // so far if the process is killed.
            std::fflush(stdout);
        }
    }

    engine::GameObject* Farmer() { return s_.Farmer(); }

    // Moves the farmer in a straight line at walking pace, frame by frame, so every zone on the
    // way hears him come and go.
    void WalkTo(const engine::Vector3& target) {
        engine::GameObject* farmer = Farmer();
        if (farmer == nullptr) return;
        // At most 1800 frames, enough for 180 units, so a farmer who can't reach the target
        // doesn't hang the run.
        for (int frame = 0; frame < 60 * 30 && !failed_; ++frame) {
            // Read anew each frame, since the game may move him during the step.
            engine::Vector3 at = farmer->transform().position();
            // Height is left out of the direction and the distance, so he keeps his own y.
            engine::Vector3 to(target.x - at.x, 0, target.z - at.z);
            const float dist = std::sqrt(to.x * to.x + to.z * to.z);
            // Also keeps the division by dist below away from zero.
            if (dist < 0.05f) break;
            // From 3 units away he moves 0.1; from 0.07 away he moves 0.07 and lands on the target
            // without overshooting.
            const float step = std::min(dist, kWalkSpeed * kFrame);
            at += to * (step / dist);
            farmer->transform().SetPosition(at);
            Frames(1);
            // Looked up again because the step may have removed or replaced him.
            farmer = Farmer();
            if (farmer == nullptr) return;
        }
        // Gives the zone at the target a few frames to send its offers before the caller looks for
        // them.
        Frames(3);
    }

    // Back to the middle road, out of every zone.
    void WalkOut() { WalkTo(engine::Vector3(0, 0, -10.5f)); }

    void CloseOpenPanels() {
        // Closing one panel can bring up another, so the search repeats until a pass finds none.
        // The limit of three keeps a panel that won't go away from holding the run.
        for (int pass = 0; pass < 3; ++pass) {
            bool any = false;
            for (engine::Button* b : AllLive<engine::Button>()) {
                if (b->gameObject().name() != "BtnClose") continue;
                // Tested just before each click, as an earlier click in the same pass may have
                // hidden this button.
                if (!Shown(b->gameObject()) || !b->IsInteractable()) continue;
                b->onClick.Invoke();
                any = true;
                Frames(20);
            }
            if (!any) return;
        }
    }

    // Clicks the first usable button of that name and returns false when there is none, which
    // callers use to end a loop or try another button.
    bool Click(const std::string& name, const engine::GameObject* under = nullptr) {
        for (engine::Button* b : AllLive<engine::Button>()) {
            if (b->gameObject().name() != name) continue;
            if (!Shown(b->gameObject()) || !b->IsInteractable()) continue;
            if (under != nullptr && !Below(b->gameObject(), *under)) continue;
            b->onClick.Invoke();
            Frames(10);
            return true;
        }
        return false;
    }

    // An object counts as below itself.
    static bool Below(const engine::GameObject& obj, const engine::GameObject& ancestor) {
        for (const engine::Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
            if (&t->gameObject() == &ancestor) return true;
        }
        return false;
    }

    void BuyPlots() {
        for (UnlockItem* plot : AllLive<UnlockItem>()) {
            if (done()) return;
            if (PlayerPrefSave::CheckUnlockItem(plot->gameObject().name())) continue;
            if (PlayerPrefSave::LevelCurrent() < plot->levelUnlock) continue;
            // Gold is read again for each plot because the previous purchase may have spent it.
            if (PlayerPrefSave::Gold() < static_cast<double>(plot->price)) continue;
            WalkTo(plot->transform().position());
            // There is no button to press: he stands on the plot for five seconds and the game
            // does the buying.
            Frames(60 * 5);
            CloseOpenPanels();
            WalkOut();
        }
    }

    void WorkField(FieldController& f) {
        if (f.currentStatus == StatusField::growing) return;
        // Offers left from the last object could match the same action, so they go before the
        // walk; clearing after it would lose the new ones.
        offers_.clear();
        WalkTo(f.transform().position());
        CloseOpenPanels();
        if (Offer(AllActionPlayer::Harvest)) SweepPlots(f);
        CloseOpenPanels();
        // Comes after the harvest because sweeping the ripe plots can free the field and bring the
        // seed offer during the same visit.
        if (Offer(AllActionPlayer::Seed)) SweepPlots(f);
        CloseOpenPanels();
        WalkOut();
    }

    // Accepting the offer only starts the work; the farmer then has to pass over each plot in
    // turn.
    void SweepPlots(FieldController& f) {
        for (ItemOnField* plot : f.ListItemOnField) {
            if (plot == nullptr || failed_) continue;
            WalkTo(plot->transform().position());
            Frames(4);
        }
    }

    void WorkPen(AnimalController& p) {
        if (p.status == StatusAnimal::grow) return;
        offers_.clear();
        WalkTo(p.transform().position());
        CloseOpenPanels();
        // Two seconds for the collecting to finish, so that a feeding offer can follow it.
        if (Offer(AllActionPlayer::AnimalHarvest)) Frames(60 * 2);
        CloseOpenPanels();
        Offer(AllActionPlayer::AnimalEat);
        Frames(30);
        CloseOpenPanels();
        WalkOut();
    }

    void WorkTree(TreeController& t) {
        if (t.statusTree != StatusTree::havest) return;
        offers_.clear();
        WalkTo(t.transform().position());
        CloseOpenPanels();
        if (Offer(AllActionPlayer::HarvestTree)) {
            // Stops as soon as the tree ends its harvest, and after 12 taps (480 frames, 8
            // seconds) in any case.
            for (int tap = 0; tap < 12 && t.isActionHarvest && !failed_; ++tap) {
                t.Tap();
                Frames(40);
            }
            Frames(120);
        }
        CloseOpenPanels();
        WalkOut();
    }

    void WorkMachine(MachineController& m) {
        // Stops 2.5 units short in z, beside the machine instead of at its centre.
        WalkTo(m.transform().position() + engine::Vector3(0, 0, -2.5f));
        Frames(30);
        for (int i = 0; i < m.SlotCount(); ++i) {
            const StatusMachine st = m.listProduce[static_cast<size_t>(i)].status;
            if (st == StatusMachine::harvest) {
                m.Harvest(i);
                Frames(30);
            }
        }
        // A second pass with the status read again, so slots emptied by the harvest above are
        // refilled in the same visit.
        for (int i = 0; i < m.SlotCount(); ++i) {
            if (m.listProduce[static_cast<size_t>(i)].status == StatusMachine::none) {
                m.GetMaterialAndProduce(i);
                Frames(10);
                // A missing material brings the buy-more popup; the player closes it.
                CloseOpenPanels();
            }
        }
        CloseOpenPanels();
        WalkOut();
    }

    void ClaimOrders() {
        engine::GameObject* house = engine::FindObject("OderHouse");
        if (house == nullptr) return;
        WalkTo(house->transform().position());
        Frames(30);
        // Ends at the first failed click, when no claim button is left, or after six claims.
        for (int i = 0; i < 6 && Click("BtnClaim"); ++i)
            CloseOpenPanels();
        CloseOpenPanels();
        WalkOut();
    }

    void ServeCustomers() {
        for (CustomerController* c : AllLive<CustomerController>()) {
            if (done()) return;
            WalkTo(c->transform().position());
            Frames(30);
            // Refuses only when no sell button can be clicked.
            if (!Click("BtnSell")) Click("BtnRefuse");
            CloseOpenPanels();
            WalkOut();
        }
    }

    // Not owned: the session must outlive this object.
    app::GameSession& s_;
    double endTime_;
    double played_ = 0;
    double nextCheck_ = 1.0;
    double nextMinute_ = 60.0;
    bool failed_ = false;
    std::vector<MessageUIAction> offers_;
    std::vector<Sample> samples_;
};

}  // namespace
}  // namespace kestra::soak

int main(int argc, char** argv) {
    using namespace kestra;
    std::string save;
    double minutes = 120;
    int settle = 1;
    uint64_t seed = 1;
    // Each option needs a value after it, so an option in last place is ignored, as are unknown
    // words.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--save") == 0)
            save = argv[++i];
        else if (std::strcmp(argv[i], "--minutes") == 0)
            minutes = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--settle") == 0)
            settle = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[++i], nullptr, 10);
    }
    if (save.empty()) {
        std::fprintf(stderr,
                     "usage: kestra-soak --save PATH [--minutes N] [--settle M] [--seed S]\n");
        return 2;
    }
    app::SessionOptions o;
    o.savePath = save;
    o.seed = seed;
    app::GameSession session(o);
    try {
        session.Boot();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-soak: %s\n", e.what());
        return 2;
    }
    // Waits up to 15 seconds of game time for the start screen. Running out isn't reported here;
    // the start button check below catches it.
    for (int i = 0; i < 60 * 15 && session.Phase() != "MainUI"; ++i)
        session.Step(soak::kFrame);
    if (!session.PressStart() || !session.RunUntilFarm(60.0)) {
        std::fprintf(stderr, "kestra-soak: the farm never came up (phase %s)\n",
                     session.Phase().c_str());
        return 2;
    }
    // Only a note: the run goes on, though an unfinished tutorial may limit what can be played.
    if (PlayerPrefSave::IdMissionCurrent() < kMissionCount)
        std::printf("soak: note: the save is at mission %d, not past the tutorial\n",
                    PlayerPrefSave::IdMissionCurrent());
    std::printf("soak: %.0f minutes of game time from level %d, gold %.0f, gems %.0f\n", minutes,
                PlayerPrefSave::LevelCurrent(), PlayerPrefSave::Gold(), PlayerPrefSave::Gem());
    std::fflush(stdout);
    bool ok = true;
    {
        soak::Soak play(session, minutes);
        while (!play.done())
            play.Round();
        ok = !play.failed();
        // Called even when play failed, so the memory figures are still printed.
        const bool flat = play.MemoryFlat(settle);
        if (!flat) std::printf("soak: FAIL: memory grew after the settling minutes\n");
        ok = ok && flat;
    }
    std::printf("soak: %s at level %d, gold %.0f, gems %.0f\n", ok ? "passed" : "FAILED",
                PlayerPrefSave::LevelCurrent(), PlayerPrefSave::Gold(), PlayerPrefSave::Gem());
    return ok ? 0 : 1;
}
