// What an economy simulation records: one row per play day, the moment of each level and plot.
#pragma once

#include <string>
#include <vector>

namespace kestra::app::sim {

// The farm at the end of one play day (counts of that day, wallet and level as they stand).
struct DayRow {
    int day = 0;  // 1-based
    int level = 1;
    double gold = 0;
    double gems = 0;
    float expInLevel = 0;
    double expTotal = 0;  // every level's need passed so far plus the experience in this one
    int plotsOwned = 0;
    double minutesPlayed = 0;  // this day's sessions, boots included
    std::vector<int> made;     // per product id, this day
    std::vector<int> sold;     // per product id, this day (orders, customers, storage)
};

// The first moment the bot stood at a level.
struct LevelMark {
    int level = 1;
    double day = 0;            // play days since the first start (1.5 = noon of day 2)
    double minutesPlayed = 0;  // play time until then
};

// A plot of the farm and when the bot bought it (-1: still locked at the end).
struct PlotMark {
    std::string name;
    int levelUnlock = 1;
    float price = 0;
    double dayBought = -1;
    double minutesBought = -1;
};

// The wallet when a session ends (the app about to close).
struct SessionSample {
    double day = 0;  // play days since the first start
    int level = 1;
    double gold = 0;
    double gems = 0;
};

struct SimResult {
    int days = 0;
    std::vector<std::string> productNames;
    std::vector<int> productLevels;  // each product's levelUnlock
    std::vector<DayRow> rows;
    std::vector<LevelMark> levels;  // in level order, level 1 at day 0
    std::vector<PlotMark> plots;    // in the farm's order
    std::vector<SessionSample> sessions;
    // The lowest wallet seen at any second of play.
    double lowestGold = 0;
    double lowestGems = 0;
    // Steps of the bot that the game did not let through (a walk that timed out, a button that
    // never came up), with the first few reasons: a high count means the bot lost its way.
    int stepFailures = 0;
    std::vector<std::string> failureNotes;
    // Panels that came up on a walk (a level-up, a machine brushed past) and were tapped away.
    int panelsTappedAway = 0;
    double secondsPlayed = 0;  // game time stepped, boots included
};

}  // namespace kestra::app::sim
