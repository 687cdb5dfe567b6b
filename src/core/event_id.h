// The events of the game's bus, by number; the numbers are fixed and must never be reordered.
#pragma once

#include <cstdint>
#include <string>

#include "core/text_format.h"

namespace kestra::engine {
class Transform;
}

namespace kestra {

class CustomerController;
enum class StatusPlayer;
struct MessageBuyMoreProduct;
struct MessageMission;
struct MessageUIAction;
struct MessageUILoading;
struct MessageUIMachine;

// The values run from 0 to 28 without gaps. A new event takes the next free number at the end, and
// needs kEventIDCount raised and a row in kEventIDNames in the same change. The dispatcher uses
// these values as the keys of its listener map.
enum class EventID : int32_t {
    OnChangeAnimPlayer = 0,
    OnChangeSkin = 1,
    OnUpdateUISkin = 2,
    UpgradeStats = 3,
    ActionShowMiniGame = 4,
    OnChangeLaguage = 5,
    OnChangeFont = 6,
    OnShowUIAction = 7,
    OnShowUIMachine = 8,
    OnShowUIOder = 9,
    OnShowUICustomer = 10,
    OnShowUIStorage = 11,
    OnShowUITree = 12,
    OnShowLoading = 13,
    OnChangeGold = 14,
    OnChangeGem = 15,
    OnChangeExp = 16,
    OnLevelUp = 17,
    OnChangeProduct = 18,
    ViewCameraFollowName = 19,
    OnBuyMoreProduct = 20,
    OnChangeMainUI = 21,
    OnShowUIDeco = 22,
    OnChangeDeco = 23,
    OnChangeTutorial = 24,
    OnAnimationEndLoading = 25,
    OnRewardGem = 26,
    OnRewardGold = 27,
    OnUpdateMission = 28,
};

// One more than the highest value, 28 for OnUpdateMission; this holds only while the numbering
// starts at 0 and has no gaps.
inline constexpr int kEventIDCount = 29;

// Rows stand in the order of the enum, so the row index equals the event's number: row 14 is
// OnChangeGold. Each text repeats its enumerator letter for letter, so renaming one means changing
// both.
inline constexpr EnumName<EventID> kEventIDNames[] = {
    {EventID::OnChangeAnimPlayer, "OnChangeAnimPlayer"},
    {EventID::OnChangeSkin, "OnChangeSkin"},
    {EventID::OnUpdateUISkin, "OnUpdateUISkin"},
    {EventID::UpgradeStats, "UpgradeStats"},
    {EventID::ActionShowMiniGame, "ActionShowMiniGame"},
    {EventID::OnChangeLaguage, "OnChangeLaguage"},
    {EventID::OnChangeFont, "OnChangeFont"},
    {EventID::OnShowUIAction, "OnShowUIAction"},
    {EventID::OnShowUIMachine, "OnShowUIMachine"},
    {EventID::OnShowUIOder, "OnShowUIOder"},
    {EventID::OnShowUICustomer, "OnShowUICustomer"},
    {EventID::OnShowUIStorage, "OnShowUIStorage"},
    {EventID::OnShowUITree, "OnShowUITree"},
    {EventID::OnShowLoading, "OnShowLoading"},
    {EventID::OnChangeGold, "OnChangeGold"},
    {EventID::OnChangeGem, "OnChangeGem"},
    {EventID::OnChangeExp, "OnChangeExp"},
    {EventID::OnLevelUp, "OnLevelUp"},
    {EventID::OnChangeProduct, "OnChangeProduct"},
    {EventID::ViewCameraFollowName, "ViewCameraFollowName"},
    {EventID::OnBuyMoreProduct, "OnBuyMoreProduct"},
    {EventID::OnChangeMainUI, "OnChangeMainUI"},
    {EventID::OnShowUIDeco, "OnShowUIDeco"},
    {EventID::OnChangeDeco, "OnChangeDeco"},
    {EventID::OnChangeTutorial, "OnChangeTutorial"},
    {EventID::OnAnimationEndLoading, "OnAnimationEndLoading"},
    {EventID::OnRewardGem, "OnRewardGem"},
    {EventID::OnRewardGold, "OnRewardGold"},
    {EventID::OnUpdateMission, "OnUpdateMission"},
};

// Dividing the array's size by one row's size gives the number of rows, so a forgotten or extra
// row stops the build. Only the number is compared; matching each value to its text is left to
// whoever edits the table.
static_assert(sizeof(kEventIDNames) / sizeof(kEventIDNames[0]) == kEventIDCount);

// What each event carries, once: posting and listening through Observer::Post<id> and
// Listening::On<id> are checked against it by the compiler. `void`: the event carries nothing.
template <EventID id>
struct EventPayload;

#define KESTRA_EVENT_PAYLOAD(id, Type) \
    template <>                        \
    struct EventPayload<EventID::id> { \
        using type = Type;             \
    };

KESTRA_EVENT_PAYLOAD(OnChangeAnimPlayer, StatusPlayer)  // the farmer's tool and pose
KESTRA_EVENT_PAYLOAD(OnChangeSkin, void)
KESTRA_EVENT_PAYLOAD(OnUpdateUISkin, void)
KESTRA_EVENT_PAYLOAD(UpgradeStats, void)
KESTRA_EVENT_PAYLOAD(ActionShowMiniGame, void)
KESTRA_EVENT_PAYLOAD(OnChangeLaguage, void)
KESTRA_EVENT_PAYLOAD(OnChangeFont, void)
KESTRA_EVENT_PAYLOAD(OnShowUIAction, MessageUIAction)
KESTRA_EVENT_PAYLOAD(OnShowUIMachine, MessageUIMachine)
KESTRA_EVENT_PAYLOAD(OnShowUIOder, engine::Transform*)  // where the close-up looks
KESTRA_EVENT_PAYLOAD(OnShowUICustomer, CustomerController*)
KESTRA_EVENT_PAYLOAD(OnShowUIStorage, engine::Transform*)  // where the close-up looks
KESTRA_EVENT_PAYLOAD(OnShowUITree, bool)                   // shown or hidden
KESTRA_EVENT_PAYLOAD(OnShowLoading, MessageUILoading)
KESTRA_EVENT_PAYLOAD(OnChangeGold, void)
KESTRA_EVENT_PAYLOAD(OnChangeGem, void)
KESTRA_EVENT_PAYLOAD(OnChangeExp, float)  // the experience gained
KESTRA_EVENT_PAYLOAD(OnLevelUp, void)
KESTRA_EVENT_PAYLOAD(OnChangeProduct, void)
KESTRA_EVENT_PAYLOAD(ViewCameraFollowName, std::string)  // the name of the object to show
KESTRA_EVENT_PAYLOAD(OnBuyMoreProduct, MessageBuyMoreProduct)
KESTRA_EVENT_PAYLOAD(OnChangeMainUI, bool)  // the HUD shown or hidden
KESTRA_EVENT_PAYLOAD(OnShowUIDeco, int)     // the decor room
KESTRA_EVENT_PAYLOAD(OnChangeDeco, int)     // the decor room whose piece changed
KESTRA_EVENT_PAYLOAD(OnChangeTutorial, void)
KESTRA_EVENT_PAYLOAD(OnAnimationEndLoading, void)
KESTRA_EVENT_PAYLOAD(OnRewardGem, engine::Transform*)  // the chest that gives it
KESTRA_EVENT_PAYLOAD(OnRewardGold, void)
KESTRA_EVENT_PAYLOAD(OnUpdateMission, MessageMission)

#undef KESTRA_EVENT_PAYLOAD

template <EventID id>
using EventPayloadOf = typename EventPayload<id>::type;

}  // namespace kestra
