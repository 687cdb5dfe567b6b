// Integrity of the shipped data/ directory, and the tutorial's balance replayed from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_tables.h"

namespace kestra {
namespace {

using Pelmore::DecoHouse::TypeUnlockDecoRoom;

// The environment variable wins over the path compiled in through the macro of the same name. A
// variable that is set but empty counts as unset.
std::string DataDir() {
    if (const char* dir = std::getenv("KESTRA_DATA_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return KESTRA_DATA_DIR;
}

// The tables are loaded once for the suite and shared by its tests, which see them through const
// accessors, so no test can change what the next one reads.
class ShippedDataTest : public ::testing::Test {
  protected:
    // GoogleTest calls this before the first test of the suite, so Data() is valid inside test
    // bodies but not in static initialisers.
    static void SetUpTestSuite() { data_ = new GameData(LoadGameData(DataDir())); }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }
    static const GameData& Data() { return *data_; }
    // The id is the product's index in the list. at() throws on an id outside it, which fails the
    // test instead of reading past the end.
    static const ItemProduct& Product(int id) { return data_->dataProduct.listProduct.at(id); }
    // Looks up by the name of the plot that sells the pen, not by the pen's own name. Throwing on
    // no match lets the caller hold a plain reference and puts the missing name in the failure.
    static const FarmPen& PenWithPlot(std::string_view plot) {
        for (const FarmPen& p : data_->farm.pens)
            if (p.plot.name == plot) return p;
        throw std::runtime_error("no pen sold by " + std::string(plot));
    }
    static const FarmMachine& MachineWithPlot(std::string_view plot) {
        for (const FarmMachine& m : data_->farm.machines)
            if (m.plot.name == plot) return m;
        throw std::runtime_error("no machine sold by " + std::string(plot));
    }

  private:
    static GameData* data_;
};

GameData* ShippedDataTest::data_ = nullptr;

TEST_F(ShippedDataTest, ProductsTheGameNamesAreWhereItLooks) {
    const auto& products = Data().dataProduct.listProduct;
    // Fatal, because the lookups below use fixed ids as indexes into this list.
    ASSERT_GE(products.size(), 16u);
    EXPECT_EQ(Product(kProductWheat).name.en, "Wheat");
    EXPECT_EQ(Product(kProductEgg).name.en, "Egg");
    EXPECT_EQ(Product(kProductMilk).name.en, "Milk");
    EXPECT_EQ(Product(kProductBread).name.en, "Bread");
    EXPECT_EQ(Product(kProductBread).name.zh, "面包");
    EXPECT_EQ(Product(kProductBread).name.vi, "Bánh mì");
    // The tutorial only works with what level 1 and 2 unlock.
    EXPECT_EQ(Product(kProductWheat).levelUnlock, 1);
    EXPECT_EQ(Product(kProductEgg).levelUnlock, 1);
    EXPECT_LE(Product(kProductBread).levelUnlock, 2);
    // insert() reports false in its second member when the name is already present, so a duplicate
    // fails at its second product.
    std::set<std::string> names;
    for (const ItemProduct& p : products) {
        SCOPED_TRACE(p.name.en);
        EXPECT_TRUE(names.insert(p.name.en).second) << "two products share a name";
        EXPECT_GT(p.price, 0.0f);
        EXPECT_GT(p.percent, 0.0f);
        EXPECT_LE(p.timeProduce, 300.0f);
        // The product's name text must say the same as its name, in every language.
        const ItemLanguage& text = Data().language.data.at(p.idLanguage);
        EXPECT_EQ(text.eng, p.name.en);
        EXPECT_EQ(text.vni, p.name.vi);
        EXPECT_EQ(text.zh, p.name.zh);
    }
}

TEST_F(ShippedDataTest, MissionsMatchTheGameplayPosters) {
    const auto& missions = Data().dataMission.listMission;
    ASSERT_EQ(missions.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // Mission i has its text in language row 105 + i, so the nine missions use rows 105 to
        // 113. Inserting a language row before these shifts the texts away from their missions.
        EXPECT_EQ(missions[i].idLanguage, 105 + i);
        EXPECT_GT(missions[i].reward, 0.0f);
    }
    EXPECT_EQ(missions[0].CountNeed, 6);  // the tutorial field has six plots
    EXPECT_EQ(missions[1].CountNeed, 6);
    EXPECT_EQ(missions[2].CountNeed, 2);  // unlock "HenHouse" + one feeding
    // A whole number of collections must finish the egg mission. With a Quantity of 2, for
    // example, a need of 6 takes three collections, while a need of 5 would leave one egg over.
    EXPECT_EQ(missions[3].CountNeed % Product(kProductEgg).Quantity, 0)
        << "eggs are counted per model, Quantity per collection";
    EXPECT_EQ(missions[4].CountNeed, 2);  // unlock "Machine_Bakery" + one production
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ(missions[i].CountNeed, 1);
}

TEST_F(ShippedDataTest, OrderTablesFitTheBoard) {
    // Collects the largest order count over the level rows, which is the number of board positions
    // the second table has to cover.
    int largest = 0;
    for (const DataOder& row : Data().dataOders) {
        EXPECT_LE(row.percentProduct.size(), 3u);
        EXPECT_LE(row.CountOder, 6);
        ASSERT_FALSE(row.percentProduct.empty());
        // The first chance is 100 so that an order cannot come out empty; the further entries may
        // be lower.
        EXPECT_EQ(row.percentProduct[0], 100.0f) << "every order asks for something";
        largest = std::max(largest, row.CountOder);
    }
    // The second table has one row per board position. If some level lists 6 orders, rows 0 to 5
    // must exist.
    EXPECT_GE(Data().dataOders2.size(), static_cast<std::size_t>(largest));
    // The board never shrinks, so a later level never lists fewer orders.
    for (std::size_t i = 1; i < Data().dataOders.size(); ++i) {
        EXPECT_GE(Data().dataOders[i].CountOder, Data().dataOders[i - 1].CountOder) << i;
    }
}

TEST_F(ShippedDataTest, LevelTableRevealsTheTutorialBuildings) {
    const auto& levels = Data().dataLevelUp;
    // Fatal, because rows 3 to 5 are indexed below without a bounds check.
    ASSERT_GE(levels.size(), 41u);  // row 0 plus levels 1..40
    EXPECT_EQ(levels[3].targetCameraView, "OderHouse");
    EXPECT_EQ(levels[5].targetCameraView, "ChestOnMap");
    // Tells whether a level's row reveals a picture with the given name, wherever it stands in the
    // row's list.
    const auto shows = [&](int level, const std::string& look) {
        const auto& pictures = levels[level].UINew;
        return std::any_of(pictures.begin(), pictures.end(),
                           [&](const SpriteRef& s) { return s.name == look; });
    };
    EXPECT_TRUE(shows(3, "order_house"));
    EXPECT_TRUE(shows(3, "storage_house"));
    EXPECT_TRUE(shows(4, "customer"));
    EXPECT_TRUE(shows(5, "chest"));
    for (std::size_t i = 1; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        // Row 0 belongs to no level, so the rising need is compared from row 2 against row 1
        // onwards. Equal needs fail too.
        if (i > 1) {
            EXPECT_GT(levels[i].expNeed, levels[i - 1].expNeed);
        }
        // A row that reveals pictures must also carry a product name; a row without pictures may
        // leave it empty.
        if (!levels[i].UINew.empty()) {
            EXPECT_FALSE(levels[i].productName.empty());
        }
    }
}

TEST_F(ShippedDataTest, TextsTheGameAsksForExistInBothLanguages) {
    const auto& rows = Data().language.data;
    EXPECT_EQ(rows.at(36).eng, "Not enough products for this order!");
    EXPECT_EQ(rows.at(52).eng, "Not enough gems!");
    EXPECT_EQ(rows.at(103).eng, "Next order in");
    // 114 rows make index 113, the last mission text, valid for the unchecked lookups at the end
    // of this test.
    ASSERT_GE(rows.size(), 114u);
    // Only the English and Vietnamese columns are required here; the Chinese text is compared for
    // product names in the product test.
    for (const ItemLanguage& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_FALSE(row.eng.empty());
        EXPECT_FALSE(row.vni.empty());
    }
    EXPECT_EQ(rows[105].eng, "Plant wheat");
    EXPECT_EQ(rows[113].eng, "Visit your house");
}

TEST_F(ShippedDataTest, DecorCatalogueFillsFiveRooms) {
    const auto& rooms = Data().DataDeco.listItemDeco;
    ASSERT_EQ(rooms.size(), 5u);
    // These flags gather over the whole catalogue: a room may use a single unlock type as long as
    // both occur somewhere.
    bool gem = false;
    bool ads = false;
    for (const auto& room : rooms) {
        SCOPED_TRACE(room.name.en);
        EXPECT_GE(room.listDeco.size(), 3u);
        EXPECT_LE(room.listDeco.size(), 6u);
        for (const auto& deco : room.listDeco) {
            SCOPED_TRACE(deco.name.en);
            // Free and Gold have no way to be bought in the decor screen.
            EXPECT_TRUE(deco.typeUnlock == TypeUnlockDecoRoom::Gem ||
                        deco.typeUnlock == TypeUnlockDecoRoom::Ads);
            gem = gem || deco.typeUnlock == TypeUnlockDecoRoom::Gem;
            ads = ads || deco.typeUnlock == TypeUnlockDecoRoom::Ads;
            // The price range of 2 to 3 holds for items unlocked by ads; gem prices are not
            // bounded here.
            if (deco.typeUnlock == TypeUnlockDecoRoom::Ads) {
                EXPECT_GE(deco.price, 2.0f);
                EXPECT_LE(deco.price, 3.0f);
            }
            EXPECT_GE(deco.idleGem, 0.01f);
            EXPECT_LE(deco.idleGem, 0.1f);
        }
    }
    EXPECT_TRUE(gem);
    EXPECT_TRUE(ads);
}

TEST_F(ShippedDataTest, CustomerNamesAreManyAndDistinct) {
    const auto& names = Data().listnameCustomer;
    EXPECT_GE(names.size(), 20u);
    // A set drops repeats, so the sizes agree only when the names are distinct: 20 names with one
    // repeated would give 19.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(ShippedDataTest, KeyedTextsCoverEveryLabelKey) {
    // The set answers presence, so count() is 0 or 1 below. Keys beyond the needed ones are
    // allowed.
    std::set<std::string> keys;
    for (const KeyedText& t : Data().keyedTexts)
        keys.insert(t.key);
    const char* needed[] = {"ui_start",
                            "ui_loading",
                            "hud_storage",
                            "hud_orders",
                            "hud_decor",
                            "hud_settings",
                            "hud_gem_shop",
                            "panel_storage_title",
                            "panel_orders_title",
                            "panel_machine_title",
                            "panel_customer_title",
                            "panel_decor_title",
                            "panel_settings_title",
                            "panel_levelup_title",
                            "panel_rewards_title",
                            "panel_gemshop_title",
                            "btn_sell",
                            "btn_refuse",
                            "btn_wait",
                            "btn_produce",
                            "btn_harvest",
                            "btn_claim",
                            "btn_close",
                            "btn_max",
                            "btn_buy",
                            "settings_music",
                            "settings_sound",
                            "settings_vibration",
                            "settings_quit",
                            "pub_privacy",
                            "pub_support",
                            "pub_age",
                            "pub_more_games",
                            "pub_exit",
                            "pub_language",
                            "pub_reward",
                            "pub_order",
                            "health_title",
                            "health_advice"};
    for (const char* key : needed)
        EXPECT_EQ(keys.count(key), 1u) << key;
    // Presence is already checked above, so this pass looks only at the wording of a few keys and
    // skips the rest.
    for (const KeyedText& t : Data().keyedTexts) {
        if (t.key == "ui_start") {
            EXPECT_EQ(t.zh, "开始游戏");
            EXPECT_EQ(t.en, "Start");
        }
        // The customer panel writes these two captions itself; the labels must agree.
        if (t.key == "btn_wait") {
            EXPECT_EQ(t.zh, "等下");
        }
        if (t.key == "btn_sell") {
            EXPECT_EQ(t.zh, "出售");
        }
    }
}

// --- the farm ---

// A product as the balancing notes name it: "apple juice 13".
std::string ProductLabel(const GameData& data, int id) {
    // The id is both the lookup index and the number printed after the name, so reordering the
    // product list changes the label.
    std::string name = data.dataProduct.listProduct.at(static_cast<std::size_t>(id)).name.en;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name + " " + std::to_string(id);
}

// Default stream formatting keeps six significant digits and drops trailing zeros: 12.5 gives
// "12.5" and 100 gives "100", where std::to_string would give "12.500000". It also hides the noise
// of a float widened to double, so 0.1f prints as "0.1".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Adds price times count over the materials: two at 3 and one at 5 give 11. A recipe without
// materials costs 0.
float MaterialsPrice(const GameData& data, const FarmRecipe& recipe) {
    float sum = 0.0f;
    for (const FarmMaterial& m : recipe.materials)
        sum += data.dataProduct.listProduct.at(static_cast<std::size_t>(m.idProduct)).price *
               static_cast<float>(m.count);
    return sum;
}

// One line of the plots table, whatever kind of plot it is. The plot pointer refers into the
// GameData it was built from, so rows must not outlive that data.
struct PlotRow {
    const FarmPlot* plot;
    std::string object;
    std::string type;
    std::string products;
    bool tutorial;
};

// The plots in the order they open: by level, then by price.
std::vector<PlotRow> PlotRows(const GameData& data) {
    // The loops below bind their elements by reference; taking the address of a plot inside a
    // copied element would leave the row with a dangling pointer.
    std::vector<PlotRow> rows;
    for (const FarmField& f : data.farm.fields)
        rows.push_back({&f.plot, f.name, "Field", ProductLabel(data, f.idProduct), f.tutorial});
    for (const FarmTree& t : data.farm.trees)
        rows.push_back({&t.plot, t.name, "Tree", ProductLabel(data, t.idProduct), false});
    for (const FarmPen& p : data.farm.pens)
        rows.push_back({&p.plot, p.name, "Animal", ProductLabel(data, p.idProduct), false});
    for (const FarmMachine& m : data.farm.machines) {
        // A machine gets one row however many recipes it has, with its products joined by commas
        // in recipe order.
        std::string products;
        for (const FarmRecipe& r : m.recipes)
            products += (products.empty() ? "" : ", ") + ProductLabel(data, r.idProduct);
        rows.push_back({&m.plot, m.name, "Factory", products, false});
    }
    // Level decides first, price second: level 2 at 50, level 2 at 80, then level 3 at 10. The
    // sort is stable, so plots equal in both keep the order of insertion (fields, trees, pens,
    // machines) and the table comes out the same each run.
    std::stable_sort(rows.begin(), rows.end(), [](const PlotRow& a, const PlotRow& b) {
        return a.plot->levelUnlock != b.plot->levelUnlock
                   ? a.plot->levelUnlock < b.plot->levelUnlock
                   : a.plot->price < b.plot->price;
    });
    return rows;
}

// The tables of docs/BALANCING.md written from the data: products, the farm, levels, orders.
std::vector<std::string> FarmTablesOfTheNotes(const GameData& data) {
    // Each table is built as one string, header included, and later searched for as a whole. A
    // changed space, column or row order here therefore requires the same change in the notes.
    std::string pens =
        "| pen | plot name | animals | eats (`food` × `foodNeed`) | gives (`product`) |\n"
        "|---|---|---|---|---|\n";
    for (const FarmPen& p : data.farm.pens) {
        // The animal is written as cows or, for anything else, hens, so a new kind of animal needs
        // its own word here.
        pens += "| `" + p.name + "` | `" + p.plot.name + "` | " + std::to_string(p.animalCount) +
                (p.animal == FarmAnimal::cow ? " cows" : " hens") + " | " +
                ProductLabel(data, p.idFood) + " × " + std::to_string(p.foodNeed) + " | " +
                ProductLabel(data, p.idProduct) + " (Quantity " +
                std::to_string(data.dataProduct.listProduct.at(p.idProduct).Quantity) + ") |\n";
    }
    std::string machines =
        "| machine | plot name | slot | product | materials | price | materials' price |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const FarmMachine& m : data.farm.machines) {
        // The slot column is the recipe's index within its machine, so reordering recipes changes
        // the table. Slot 0 of the bakery is also the one the tutorial walk bakes.
        for (std::size_t i = 0; i < m.recipes.size(); ++i) {
            const FarmRecipe& r = m.recipes[i];
            std::string materials;
            for (const FarmMaterial& mat : r.materials)
                materials += (materials.empty() ? "" : ", ") + ProductLabel(data, mat.idProduct) +
                             " × " + std::to_string(mat.count);
            machines += "| `" + m.name + "` | `" + m.plot.name + "` | " + std::to_string(i) +
                        " | " + ProductLabel(data, r.idProduct) + " | " + materials + " | " +
                        Number(data.dataProduct.listProduct.at(r.idProduct).price) + " | " +
                        Number(MaterialsPrice(data, r)) + " |\n";
        }
    }
    std::string plots =
        "| plot name | type | working object | product | price (gold) | levelUnlock | isTut |\n"
        "|---|---|---|---|---|---|---|\n";
    for (const PlotRow& row : PlotRows(data)) {
        plots += "| `" + row.plot->name + "` | " + row.type + " | `" + row.object + "` | " +
                 row.products + " | " + Number(row.plot->price) + " | " +
                 std::to_string(row.plot->levelUnlock) + " | " + (row.tutorial ? "yes" : "no") +
                 " |\n";
    }
    // Products, with where each comes from on the farm.
    std::vector<std::string> from(data.dataProduct.listProduct.size());
    // The first source recorded for a product stays. Since fields are visited before trees, pens
    // and machines, a product that is both grown and made by a machine is listed as "crop".
    const auto source = [&](int id, const std::string& what) {
        // at() checks the id here, which is why the plain index on the next line needs no check of
        // its own.
        if (from.at(static_cast<std::size_t>(id)).empty())
            from[static_cast<std::size_t>(id)] = what;
    };
    for (const FarmField& f : data.farm.fields)
        source(f.idProduct, "crop");
    for (const FarmTree& t : data.farm.trees)
        source(t.idProduct, "fruit tree");
    for (const FarmPen& p : data.farm.pens)
        source(p.idProduct, "pen `" + p.name + "`");
    for (const FarmMachine& m : data.farm.machines)
        for (const FarmRecipe& r : m.recipes)
            source(r.idProduct, "machine `" + m.name + "`");
    std::string products =
        "| id | name | from | price | exp | levelUnlock | percent | timeProduce (s) | Quantity | "
        "look |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n";
    // A product that nothing on the farm yields gets an empty "from" column here; the test of farm
    // sources is the one that fails for it.
    for (std::size_t id = 0; id < data.dataProduct.listProduct.size(); ++id) {
        const ItemProduct& p = data.dataProduct.listProduct[id];
        products += "| " + std::to_string(id) + " | " + p.name.en + " | " + from[id] + " | " +
                    Number(p.price) + " | " + Number(p.exp) + " | " +
                    std::to_string(p.levelUnlock) + " | " + Number(p.percent) + " | " +
                    Number(p.timeProduce) + " | " + std::to_string(p.Quantity) + " | `" +
                    p.obj.name + "` |\n";
    }
    // Levels, and the order tables by level and by board position.
    std::string levels =
        "| level | expNeed | rewardGold | rewardGem | UINew (idName) | targetCameraView | "
        "productName |\n"
        "|---|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < data.dataLevelUp.size(); ++i) {
        const levelUp& row = data.dataLevelUp[i];
        std::string pictures;
        // Pictures and their text ids are parallel lists matched by position. at() throws if a row
        // has fewer ids than pictures, so an incomplete pair cannot reach the table.
        for (std::size_t k = 0; k < row.UINew.size(); ++k) {
            const int text = row.idName.at(k);
            pictures += (k == 0 ? "`" : ", `") + row.UINew[k].name + "` (" + std::to_string(text) +
                        " " + data.language.data.at(static_cast<std::size_t>(text)).eng + ")";
        }
        levels += "| " + std::to_string(i) + " | " + Number(row.expNeed) + " | " +
                  std::to_string(row.rewardGold) + " | " + std::to_string(row.rewardGem) + " | " +
                  pictures + " | " + row.targetCameraView + " | " + row.productName + " |\n";
    }
    std::string orders =
        "| row (level) | percentProduct | CountOder |\n"
        "|---|---|---|\n";
    for (std::size_t i = 0; i < data.dataOders.size(); ++i) {
        const DataOder& row = data.dataOders[i];
        std::string chances;
        for (float c : row.percentProduct)
            chances += (chances.empty() ? "" : ", ") + Number(c);
        // Order rows are shifted against the level table: row 0 here serves level 1 and is printed
        // as "0 (1)", while row 1 of the level table is level 1. The last row also serves the
        // levels after it, hence "and above".
        const bool last = i + 1 == data.dataOders.size();
        orders += "| " + std::to_string(i) + " (" + std::to_string(i + 1) +
                  (last ? " and above" : "") + ") | [" + chances + "] | " +
                  std::to_string(row.CountOder) + " |\n";
    }
    std::string positions =
        "| position | Mutiplier | exp |\n"
        "|---|---|---|\n";
    for (std::size_t i = 0; i < data.dataOders2.size(); ++i) {
        positions += "| " + std::to_string(i) + " | " +
                     std::to_string(data.dataOders2[i].Mutiplier) + " | " +
                     Number(data.dataOders2[i].exp) + " |\n";
    }
    // The order of the list is free, since the test searches for each table separately.
    return {products, pens, machines, plots, levels, orders, positions};
}

// The notes show these tables as the data has them: a change to the data fails here
// until the notes are brought along (the message holds the table to paste).
TEST_F(ShippedDataTest, BalancingNotesShowTheTablesAsTheDataHasThem) {
    std::ifstream in(KESTRA_BALANCING_NOTES);
    // Stops here when the notes cannot be opened; otherwise the text would be empty and each table
    // would be reported as outdated.
    ASSERT_TRUE(in) << KESTRA_BALANCING_NOTES;
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& table : FarmTablesOfTheNotes(Data())) {
        // An exact substring search: prose around a table may change freely, but the table itself
        // must match character for character, with its lines together.
        EXPECT_NE(text.str().find(table), std::string::npos)
            << "docs/BALANCING.md should hold this table:\n"
            << table;
    }
}

TEST_F(ShippedDataTest, FarmMakesEveryProductAndEveryMachineGoodPays) {
    const GameData& d = Data();
    // Collects the ids that fields, trees, pens and machines yield. The final loop then demands
    // that each product id is among them.
    std::set<int> made;
    for (const FarmField& f : d.farm.fields)
        made.insert(f.idProduct);
    for (const FarmTree& t : d.farm.trees)
        made.insert(t.idProduct);
    for (const FarmPen& p : d.farm.pens)
        made.insert(p.idProduct);
    for (const FarmMachine& m : d.farm.machines) {
        for (const FarmRecipe& r : m.recipes) {
            SCOPED_TRACE(ProductLabel(d, r.idProduct));
            made.insert(r.idProduct);
            // The comparison is strict, so a good priced exactly at its materials fails as well.
            EXPECT_GT(d.dataProduct.listProduct.at(r.idProduct).price, MaterialsPrice(d, r))
                << "a machine good must sell for more than its materials";
        }
    }
    // Orders ask for any product the level has reached, so each must come from somewhere.
    for (std::size_t id = 0; id < d.dataProduct.listProduct.size(); ++id)
        EXPECT_EQ(made.count(static_cast<int>(id)), 1u) << ProductLabel(d, static_cast<int>(id));
}

// The level-up camera flies to the object its row names: a plot, or one of the buildings.
TEST_F(ShippedDataTest, LevelUpCameraTargetsAreOnTheFarm) {
    // Buildings are not sold as plots, so their object names are listed by hand; plot names are
    // added from the data. A new building that a level points at has to be added here.
    std::set<std::string> names = {"OderHouse", "StorageHouse", "ChestOnMap", "MainHouse",
                                   "customer0"};
    for (const PlotRow& row : PlotRows(Data()))
        names.insert(row.plot->name);
    for (std::size_t level = 0; level < Data().dataLevelUp.size(); ++level) {
        const std::string& target = Data().dataLevelUp[level].targetCameraView;
        // An empty target means that the level names no object for the camera, which is allowed.
        if (!target.empty()) {
            EXPECT_EQ(names.count(target), 1u) << "level " << level << ": " << target;
        }
    }
}

// The new player's path through the nine missions, with the same experience rule as the HUD.
class TutorialWalk {
  public:
    // Keeps a reference, so the data must outlive the walk.
    explicit TutorialWalk(const GameData& data) : data_(data) {}

    // Adds the gain, then raises at most one level. With a need of 100, 90 + 30 reaches the next
    // level with 20 left, while 0 + 250 leaves 150 waiting for the next gain. For that reason
    // callers pass gains one by one and do not sum them.
    void GainExp(float gain) {
        const auto& rows = data_.dataLevelUp;
        const auto row = [&](int level) {
            // Clamping lets levels past the table use its last row, and keeps the index valid.
            return rows[static_cast<std::size_t>(std::clamp(level, 0, int(rows.size()) - 1))];
        };
        exp += gain;
        if (exp >= row(level).expNeed) {  // at most one level per gain
            // The need must be taken off before the level changes, because it belongs to the old
            // level. The gold reward comes after the change and is read from the new level's row.
            exp -= row(level).expNeed;
            ++level;
            gold += row(level).rewardGold;
        }
    }

    // Counts one step towards mission id. Reaching CountNeed pays the reward, moves to the next
    // mission and restarts the count at 0.
    void Progress(int id) {
        // Steps for a mission that is not current are dropped, neither saved for later nor counted
        // twice. This also protects the list lookup: once mission is 9, ids 0 to 8 no longer
        // match.
        if (id != mission) return;
        if (++progress == data_.dataMission.listMission[mission].CountNeed) {
            gold += data_.dataMission.listMission[mission].reward;
            ++mission;
            progress = 0;
        }
    }

    const ItemProduct& P(int id) const { return data_.dataProduct.listProduct[id]; }

    // Each plot is its own gain, so a harvest of six can raise more than one level where a single
    // summed gain could not.
    void HarvestField() {
        for (int plot = 0; plot < kTutorialPlots; ++plot) {
            ++stock[kProductWheat];
            GainExp(P(kProductWheat).exp);
            Progress(1);
        }
    }
    void SowField() {
        for (int plot = 0; plot < kTutorialPlots; ++plot)
            Progress(0);
    }
    // One full round: regrow wheat if needed, feed, then collect. Feeding is reported before
    // collecting, so when it completes mission 2, the eggs of the same round already count for
    // mission 3.
    void FeedAndCollectHens(const FarmPen& hens) {
        // One regrowth brings six wheat, so foodNeed may exceed the stock by at most six. The
        // sowing and harvesting steps it reports belong to missions 0 and 1, which are over by
        // then.
        if (stock[hens.idFood] < hens.foodNeed) {  // grow more feed first
            SowField();
            HarvestField();
        }
        stock[hens.idFood] -= hens.foodNeed;
        Progress(2);
        stock[kProductEgg] += P(kProductEgg).Quantity;
        // Experience comes once per collection, while the mission step below is reported once per
        // egg.
        GainExp(P(kProductEgg).exp);
        for (int model = 0; model < P(kProductEgg).Quantity; ++model)
            Progress(3);
    }
    // The parameter hides the member mission, so Progress receives the mission this purchase
    // belongs to. A failed ASSERT leaves this method alone, before gold is spent or a step
    // counted, and the calling test goes on with its failure recorded.
    void BuyPlot(double price, int levelUnlock, int mission) {
        ASSERT_GE(level, levelUnlock) << "plot still locked";
        ASSERT_GE(gold, price) << "plot not affordable";
        gold -= price;
        Progress(mission);
    }

    // Equal to the need of missions 0 and 1, so one sowing and one harvest finish them.
    static constexpr int kTutorialPlots = 6;

    const GameData& data_;
    int level = 1;
    float exp = 0.0f;
    double gold = 400.0;
    int mission = 0;
    int progress = 0;
    // Indexed directly by product id, so ids used in the walk must stay below 32. Counts start at
    // zero and are not kept from going negative.
    int stock[32] = {};
};

TEST_F(ShippedDataTest, TutorialWalkReachesEveryGateInTime) {
    TutorialWalk w(Data());
    // The tutorial field starts ripe: harvesting it first counts for nothing but experience.
    w.HarvestField();
    // Six sowing steps complete mission 0. The harvest before it reported steps for mission 1
    // while mission 0 was current, so those were dropped.
    w.SowField();
    ASSERT_EQ(w.mission, 1);
    w.HarvestField();
    ASSERT_EQ(w.mission, 2);

    const FarmPen& hens = PenWithPlot(kPlotHenHouse);
    // The tutorial's field grows wheat and its missions count eggs.
    ASSERT_EQ(hens.idFood, kProductWheat);
    ASSERT_EQ(hens.idProduct, kProductEgg);
    // Buying the pen is the first of mission 2's two steps; the first feeding in the loop below is
    // the second.
    w.BuyPlot(hens.plot.price, hens.plot.levelUnlock, 2);
    // Runs until the egg mission is done. It ends because each round reports a feeding and at
    // least one egg, given a positive Quantity.
    while (w.mission == 2 || w.mission == 3)
        w.FeedAndCollectHens(hens);
    ASSERT_EQ(w.mission, 4);

    const FarmMachine& bakery = MachineWithPlot(kPlotBakery);
    // Buying the bakery is the first step of mission 4; producing the bread further down is the
    // second. Gold so far comes from the starting amount, level rewards and mission rewards, as
    // nothing has been sold yet.
    w.BuyPlot(bakery.plot.price, bakery.plot.levelUnlock, 4);
    const FarmRecipe& bread = bakery.recipes.at(0);
    ASSERT_EQ(bread.idProduct, kProductBread) << "the bakery's first row bakes the bread";
    for (const FarmMaterial& m : bread.materials) {
        ASSERT_TRUE(m.idProduct == kProductWheat || m.idProduct == kProductEgg)
            << "the tutorial has only wheat and eggs by now";
        // Checked before the subtraction, so a recipe too costly for this point of the walk stops
        // the test here and not at some later balance.
        ASSERT_GE(w.stock[m.idProduct], m.count);
        w.stock[m.idProduct] -= m.count;
    }
    // Production must be reported before the collecting step for mission 5, which would be dropped
    // while mission 4 is current.
    w.Progress(4);
    ++w.stock[kProductBread];
    w.GainExp(w.P(kProductBread).exp);
    w.Progress(5);
    ASSERT_EQ(w.mission, 6);
    // Level 3 is the row whose pictures include the order house, so mission 6 needs the player
    // there already.
    EXPECT_GE(w.level, 3) << "the order house is still hidden when mission 6 starts";

    // Six eggs and a bread for the tutorial order, two eggs for the tutorial customer.
    while (w.stock[kProductEgg] < 8)
        w.FeedAndCollectHens(hens);
    // The order takes six of the eight eggs gathered above; the customer later takes the remaining
    // two.
    w.stock[kProductEgg] -= 6;
    w.stock[kProductBread] -= 1;
    w.gold += 6 * w.P(kProductEgg).price + w.P(kProductBread).price;
    // Passed as a single gain, so it can raise the level by one at most, which the check for level
    // 4 below has to reckon with.
    w.GainExp(63);
    w.Progress(6);
    ASSERT_EQ(w.mission, 7);
    EXPECT_GE(w.level, 4) << "no customer comes when mission 7 starts";

    w.stock[kProductEgg] -= 2;
    // Two eggs are paid as three, one and a half times the list price.
    w.gold += 3 * w.P(kProductEgg).price;
    // nearbyint rounds halves to the even number in the default mode: an egg worth 2.5 experience
    // gives 2.5 * 2 * 0.5 = 2.5, which becomes 2.
    w.GainExp(std::nearbyint(w.P(kProductEgg).exp * 2 * 0.5f));
    w.Progress(7);
    w.Progress(8);
    // Missions are numbered from 0, so 9 means that the ninth one, with index 8, is complete.
    EXPECT_EQ(w.mission, 9);
    EXPECT_GE(w.stock[kProductWheat], 0);
    // Exactly eight eggs must have been gathered before the order: 8 - 6 - 2 = 0. A different
    // Quantity or bread recipe can overshoot eight and fail here.
    EXPECT_EQ(w.stock[kProductEgg], 0);
    // Enough left over for the corn field that level 3 shows.
    EXPECT_GE(w.gold, 400.0);
}

}  // namespace
}  // namespace kestra
