// The simulator's command line, its tables and pictures, its checks on hand-made records, and
// the same run for the same seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/sim/economy_bot.h"
#include "app/sim/economy_checks.h"
#include "app/sim/sim_report.h"
#include "app/sim/svg_chart.h"

namespace kestra::app::sim {
namespace {

std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error) {
    // The name goes in first: inserting can move the strings, and pointers taken before it would
    // no longer hold. args owns the text that argv points to, so it must stay unchanged until
    // ParseOptions returns.
    args.insert(args.begin(), "kestra-farm");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(SimulateOptions, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* says;  // a part of the error, naming the argument
    };
    // Numbers are tried just and far outside 1 to 3650, and with a letter at the end. A missing
    // value for --out and an empty one have their own texts.
    const Case cases[] = {
        {{"--simulate"}, "--simulate needs a value"},
        {{"--simulate", "abc"},
         "--simulate takes a number of play days from 1 to 3650, not \"abc\""},
        {{"--simulate", "0"}, "--simulate takes a number"},
        {{"--simulate", "-3"}, "--simulate takes a number"},
        {{"--simulate", "12x"}, "not \"12x\""},
        {{"--simulate", "99999"}, "from 1 to 3650"},
        {{"--simulate", "3", "--out"}, "--out needs a value"},
        {{"--simulate", "3", "--out", ""}, "--out needs a folder"},
        {{"--out", "dir"}, "--out names the simulator's folder and goes with --simulate"},
        {{"--simulate", "3", "--seed", "x"}, "--seed takes a whole number"},
        {{"--simulate", "3", "--headless"}, "--simulate plays on its own"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error).has_value()) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    const auto o = Parse({"--simulate", "30", "--seed", "7", "--out", "sim"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->simulateDays, 30);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->outDir, "sim");
}

TEST(SvgChart, TicksAreRoundAndTextIsEscaped) {
    // The span is divided by the last argument and taken up to a round step: 30 / 10 = 3 becomes 5
    // and 34000 / 8 = 4250 becomes 5000, while 40 / 8 = 5 and 0.5 / 10 = 0.05 are round already.
    EXPECT_DOUBLE_EQ(NiceStep(0, 30, 10), 5);
    EXPECT_DOUBLE_EQ(NiceStep(0, 40, 8), 5);
    EXPECT_DOUBLE_EQ(NiceStep(0, 34000, 8), 5000);
    EXPECT_DOUBLE_EQ(NiceStep(1, 1.5, 10), 0.05);
    EXPECT_DOUBLE_EQ(NiceStep(5, 5, 10), 1e-10);  // an empty span still gives a positive step
    EXPECT_EQ(SvgEscape("Gold & <gems> \"x\""), "Gold &amp; &lt;gems&gt; &quot;x&quot;");

    Chart c;
    c.title = "A & B";
    c.series.push_back({"one", "#ff0000", {{0, 1}, {1, 3}, {2, 2}}, true, true});
    // A series without points has no smallest or largest value, so it is here to show that no nan
    // gets into the output.
    c.series.push_back({"empty", "#00ff00", {}, false, false});
    const std::string svg = ChartsSvg({c, c}, 400, 300);
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("height=\"600\""), std::string::npos);  // two charts stacked
    EXPECT_NE(svg.find("A &amp; B"), std::string::npos);
    EXPECT_NE(svg.find(" H"), std::string::npos);  // steps hold their value
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// A small record: two days, two products, two levels, two plots.
SimResult TwoDays() {
    SimResult r;
    r.days = 2;
    r.productNames = {"Wheat", "Egg, fresh"};
    r.productLevels = {1, 1};
    // Filled by position. The last two lists are pieces made and sold per product, in the order of
    // productNames, and the day table adds them up: 6 + 3 = 9 made and 0 + 2 = 2 sold on day 1.
    r.rows.push_back({1, 2, 450, 5, 3, 9, 2, 20.5, {6, 3}, {0, 2}});
    r.rows.push_back({2, 3, 120.7, 6.25, 0, 20, 3, 21, {12, 0}, {4, 1}});
    r.levels = {{1, 0, 0}, {2, 0.4, 3}, {3, 1.5, 30}};
    // The last two numbers are the play day and the minutes played at purchase; -1 marks a plot
    // never bought, which leaves those cells empty in the table.
    r.plots = {{"HenHouse", 1, 250, 0.4, 2}, {"Field_Corn", 3, 400, -1, -1}};
    return r;
}

TEST(SimReport, TablesHoldOneRowPerDayProductLevelAndPlot) {
    const SimResult r = TwoDays();
    // Gold is printed whole, so 120.7 becomes 121, and gems with two decimals.
    EXPECT_EQ(DaysCsv(r),
              "day,level,gold,gems,exp_in_level,exp_total,plots_owned,products_made,"
              "products_sold,minutes_played\n"
              "1,2,450,5.00,3,9,2,9,2,20.5\n"
              "2,3,121,6.25,0,20,3,12,5,21.0\n");
    EXPECT_EQ(ProductsCsv(r),
              "day,product_id,product,made,sold\n"
              "1,0,Wheat,6,0\n1,1,\"Egg, fresh\",3,2\n2,0,Wheat,12,4\n2,1,\"Egg, fresh\",0,1\n");
    EXPECT_EQ(LevelsCsv(r),
              "level,play_day,minutes_played\n1,0.000,0.0\n2,0.400,3.0\n3,1.500,30.0\n");
    EXPECT_EQ(PlotsCsv(r),
              "plot,level,price,play_day_bought,minutes_played_bought\n"
              "HenHouse,1,250,0.400,2.0\nField_Corn,3,400,,\n");
    for (const std::string& svg : {LevelSvg(r), WalletSvg(r), LevelTimesSvg(r)})
        EXPECT_NE(svg.find("<path d=\"M"), std::string::npos);
}

TEST(EconomyChecks, EachBrokenRuleIsNamed) {
    struct Case {
        const char* what;
        void (*breakIt)(SimResult&);
        const char* says;  // empty: nothing to report
    };
    // The expected times follow from TwoDays. Level 3 came on day 1.5, so by day 10 Field_Corn has
    // waited 8.50 days. Moving level 3 to day 5 leaves 5 - 0.4 = 4.60 days on level 2.
    const Case cases[] = {
        {"as recorded", [](SimResult&) {}, ""},
        {"gold below 0", [](SimResult& r) { r.lowestGold = -5; }, "gold went below 0"},
        {"gems below 0", [](SimResult& r) { r.lowestGems = -1; }, "gems went below 0"},
        {"a plot never bought", [](SimResult& r) { r.days = 10; },
         "plot Field_Corn (level 3, 400 gold) was still not affordable 8.50 play days"},
        {"a plot bought late", [](SimResult& r) { r.plots[0].dayBought = 9; },
         "plot HenHouse (level 1, 250 gold) was bought on play day 9.00"},
        {"a slow level",
         [](SimResult& r) {
             r.levels[2].day = 5;
             r.days = 6;
         },
         "level 2 took 4.60 play days"},
        {"a product never made",
         [](SimResult& r) {
             for (DayRow& d : r.rows)
                 d.made[1] = 0;
             r.days = 10;
         },
         "product Egg, fresh (level 1) was never made"},
    };
    for (const Case& c : cases) {
        SimResult r = TwoDays();
        c.breakIt(r);
        const std::vector<std::string> problems = CheckEconomy(r);
        bool found = *c.says == '\0' ? problems.empty() : false;
        // A changed record can break several rules at once, so one matching problem is enough. An
        // empty text would be found at 0 in any string, hence the test that keeps it out.
        for (const std::string& p : problems)
            found |= *c.says != '\0' && p.find(c.says) == 0;
        std::string all;
        for (const std::string& p : problems)
            all += "\n  " + p;
        EXPECT_TRUE(found) << c.what << ":" << all;
    }
}

// The same seed plays the same day: the same sessions, orders, customers and wallet.
TEST(EconomyBot, TheSameSeedPlaysTheSameDay) {
    SimSettings settings;
    settings.days = 1;
    settings.seed = 3;
    // Both runs share one process, so state left behind by the first could show as a difference in
    // the second.
    const SimResult a = RunSimulation(settings);
    const SimResult b = RunSimulation(settings);
    EXPECT_EQ(DaysCsv(a), DaysCsv(b));
    EXPECT_EQ(ProductsCsv(a), ProductsCsv(b));
    EXPECT_EQ(LevelsCsv(a), LevelsCsv(b));
    // Two empty runs would also be equal; reaching level 5 shows that something was played.
    EXPECT_GE(a.rows.at(0).level, 5);
}

}  // namespace
}  // namespace kestra::app::sim
