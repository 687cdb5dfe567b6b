// The game's sounds by id: one name per clip of the synthesized table, which every caller plays
// by name. The numbers are the clip table's order and must never change.
#pragma once

#include <cstdint>

#include "core/text_format.h"

namespace kestra {

enum class SoundId : int32_t {
    AmbienceBirds = 0,
    AmbienceBreeze = 1,
    // Taps and short feedback: buttons, tabs, "not enough" notices.
    Tap = 2,
    PanelClose = 3,
    PanelOpen = 4,
    // A purchase completes: a decor variant, an animal pen unlocked.
    Purchase = 5,
    UnlockChime = 6,
    UnlockChimeRise = 7,
    // A gem pack taken, a machine's product collected.
    Sparkle = 8,
    // Field work, one of the three at random.
    RustleA = 9,
    RustleB = 10,
    RustleC = 11,
    Watering = 14,
    // The cows, one of the three at random.
    MooA = 15,
    MooB = 16,
    MooC = 17,
    Cluck = 19,
    // A product reaches the storage; animal and tree harvests.
    Pop = 20,
    Coin = 21,
    LevelUp = 22,
    // An order delivered, a storage sale.
    CashRegister = 27,
    // A customer served.
    HappySale = 29,
};

// Ids run 0..kSoundIdCount-1; the ones without a name are short silences.
inline constexpr int kSoundIdCount = 30;

inline constexpr EnumName<SoundId> kSoundIdNames[] = {
    {SoundId::AmbienceBirds, "ambience_birds"},
    {SoundId::AmbienceBreeze, "ambience_breeze"},
    {SoundId::Tap, "tap"},
    {SoundId::PanelClose, "panel_close"},
    {SoundId::PanelOpen, "panel_open"},
    {SoundId::Purchase, "purchase"},
    {SoundId::UnlockChime, "unlock_chime"},
    {SoundId::UnlockChimeRise, "unlock_chime_rise"},
    {SoundId::Sparkle, "sparkle"},
    {SoundId::RustleA, "rustle_a"},
    {SoundId::RustleB, "rustle_b"},
    {SoundId::RustleC, "rustle_c"},
    {SoundId::Watering, "watering"},
    {SoundId::MooA, "moo_a"},
    {SoundId::MooB, "moo_b"},
    {SoundId::MooC, "moo_c"},
    {SoundId::Cluck, "cluck"},
    {SoundId::Pop, "pop"},
    {SoundId::Coin, "coin"},
    {SoundId::LevelUp, "level_up"},
    {SoundId::CashRegister, "cash_register"},
    {SoundId::HappySale, "happy_sale"},
};

}  // namespace kestra
