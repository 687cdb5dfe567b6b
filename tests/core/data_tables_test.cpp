// Loader errors on small broken data sets: each message must name file, record and field.
#include "core/data_tables.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace kestra {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A small complete data set in a fresh directory; each test breaks one piece of it.
// A name in the three languages, as the data tables hold it.
json Names(const std::string& en) {
    // The suffixes keep the three languages distinct, so a loader that swapped two of them would
    // fail: Names("Corn") gives "Corn 中", "Corn" and "Corn việt".
    return {{"zh", en + " 中"}, {"en", en}, {"vi", en + " việt"}};
}

// Holds the data set as JSON documents in memory. SetUp builds a consistent set, a test changes
// what it wants in files_ or langText_, and WriteAll puts the result on disk for LoadGameData. The
// tables refer to each other by look name, product name and text number, so a change in one
// document can surface as an error about another.
class DataTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kestra_data_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // WriteAll puts lang.txt in this subdirectory, and an ofstream does not create missing
        // directories.
        fs::create_directories(dir_ / "My");

        // One valid part shared by the looks below; the tests that break a shape or colour change
        // the copy inside a look, not this one.
        const json part = {
            {"shape", "box"}, {"color", "#a0b0c0"}, {"offset", {0, 0.5, 0}}, {"scale", {1, 1, 1}}};
        // The chest needs at least one part that is a lid and one that is not, so this copy
        // differs from the plain part in the flag alone. Clearing the flag here or setting it on
        // the other part gives the same loader error.
        json lid = part;
        lid["lid"] = true;
        // The order of this list matters, because the broken cases address looks by position: 0 is
        // crate, 1 ball, 3 storage_house and 5 chest. Insert new looks at the end or adjust those
        // cases.
        files_["looks.json"] = {{"looks",
                                 {{{"name", "crate"}, {"parts", {part}}},
                                  {{"name", "ball"}, {"parts", {part}}},
                                  {{"name", "order_house"}, {"parts", {part}}},
                                  {{"name", "storage_house"}, {"parts", {part}}},
                                  {{"name", "main_house"}, {"parts", {part}}},
                                  {{"name", "chest"}, {"parts", {part, lid}}}}}};

        // Each row's id must equal its position. The rows use the keys "eng" and "vni", while the
        // name objects built by Names use "en" and "vi"; the two forms are not interchangeable.
        json texts = json::array();
        // Up to the last text the game asks for by number.
        for (int i = 0; i <= kTextSaveUnderstood; ++i) {
            // The number is part of the text in each language, so a test can tell which row it
            // got: row 52 holds "文字 52", "Text 52" and "Chữ 52".
            texts.push_back({{"id", i},
                             {"zh", "文字 " + std::to_string(i)},
                             {"eng", "Text " + std::to_string(i)},
                             {"vni", "Chữ " + std::to_string(i)}});
        }
        files_["language.json"] = {{"data", texts}};

        // Eleven rows, ids 0 to 10, is the smallest table the loader accepts, so removing a single
        // one is enough to trigger the "needs at least 11 entries" error.
        json products = json::array();
        for (int i = 0; i < 11; ++i) {
            // Price and text number vary with the row so that a mixed-up row shows: product 3
            // costs 5 + 3 = 8 and uses text 13. Both "obj" and "icon" have to name a look in
            // looks.json.
            products.push_back({{"name", Names("P" + std::to_string(i))},
                                {"idLanguage", 10 + i},
                                {"price", 5 + i},
                                {"obj", "crate"},
                                {"icon", "crate"},
                                {"exp", 1},
                                {"levelUnlock", 1},
                                {"percent", 10},
                                {"timeProduce", 30},
                                {"Quantity", 1},
                                {"mesh", "crate"},
                                {"mat_product", "#ff8000"}});
        }
        // Row 3 gets a name without its number, so the farm's reference to "Corn" must be resolved
        // through the product table to give id 3. No product is called "P3" after this.
        products[3]["name"] = Names("Corn");
        files_["products.json"] = {{"listProduct", products}};

        // "UINew" and "idName" run in parallel, one text for each picture, so they must keep the
        // same length. "ball" has to be a look and 40 a row of the text table.
        const json level = {{"expNeed", 10},       {"rewardGold", 5},
                            {"rewardGem", 1},      {"UINew", {"ball"}},
                            {"idName", {40}},      {"targetCameraView", "OderHouse"},
                            {"productName", "New"}};
        // Three equal levels let the cases break row 1 or 2 and check that the message carries
        // that row's number and not 0.
        files_["levels.json"] = {{"dataLevelUp", {level, level, level}}};

        // The second order row puts 2 orders on the board and "dataOders2" has exactly 2 rows, so
        // the set sits at the limit: raising "CountOder" to 3 is already an error. The chances in
        // "percentProduct" are limited to 0 to 100, with at most three per row.
        files_["orders.json"] = {
            {"dataOders",
             {{{"percentProduct", {100}}, {"CountOder", 1}},
              {{"percentProduct", {100, 50}}, {"CountOder", 2}}}},
            {"dataOders2", {{{"Mutiplier", 60}, {"exp", 5}}, {{"Mutiplier", 90}, {"exp", 6}}}}};

        json missions = json::array();
        for (int i = 0; i < 9; ++i) {
            // Text numbers run from 100 to 108, so the text table must reach at least that far for
            // the missions to load.
            missions.push_back({{"name", "M" + std::to_string(i)},
                                {"idLanguage", 100 + i},
                                {"CountNeed", 1},
                                {"icon", "ball"},
                                {"reward", 10}});
        }
        files_["missions.json"] = {{"listMission", missions}};

        json rooms = json::array();
        // Five rooms with two variants each. Ids are r * 10 and r * 10 + 1, so they do not repeat
        // between rooms: room 4 holds 40 and 41.
        for (int r = 0; r < 5; ++r) {
            // One variant is bought with gems and the other with videos. For the "Ads" variant the
            // price is a number of videos, which is why a value such as 2.5 is refused there.
            rooms.push_back({{"name", Names("Room " + std::to_string(r))},
                             {"listDeco",
                              {{{"name", Names("Gem thing")},
                                {"id", r * 10},
                                {"price", 10},
                                {"typeUnlock", "Gem"},
                                {"obj", "crate"},
                                {"icon", "crate"},
                                {"levelUnlock", 1},
                                {"idleGem", 0.02}},
                               {{"name", Names("Ads thing")},
                                {"id", r * 10 + 1},
                                {"price", 2},
                                {"typeUnlock", "Ads"},
                                {"obj", "ball"},
                                {"icon", "ball"},
                                {"levelUnlock", 2},
                                {"idleGem", 0.01}}}}});
        }
        files_["decor.json"] = {{"listItemDeco", rooms}};
        files_["customers.json"] = {{"listnameCustomer", {"Anna", "Ben"}}};
        files_["config.json"] = {{"default_Config_Time", 1.0}, {"testDataa", false}};
        // The fields that the four kinds of farm record have in common. Each record starts as a
        // copy and adds its own keys with update(), which would overwrite a key that is already
        // present.
        const json plot = {{"price", 100}, {"levelUnlock", 2}, {"position", {1, 0, 2}}};
        json field = plot;
        // At least one field has to carry "tutorial": true. As this is the only field, dropping
        // the flag is enough to make the loader refuse the farm.
        field.update(
            {{"name", "Field_A"}, {"plot", "Field_Corn"}, {"product", "Corn"}, {"tutorial", true}});
        json tree = plot;
        // "P5" stands at row 5 of the product table, so the tree's product id comes out as 5. The
        // plot name must differ from the others on the farm.
        tree.update({{"name", "Tree"}, {"plot", "Tree_P5"}, {"product", "P5"}, {"fruitCount", 3}});
        json pen = plot;
        // The plot name "HenHouse" is required: the loader looks for a pen with it on behalf of
        // the tutorial. Food and product are given by name and become ids 3 and 8.
        pen.update({{"name", "Pen"},
                    {"plot", "HenHouse"},
                    {"animal", "hen"},
                    {"animalCount", 2},
                    {"food", "Corn"},
                    {"foodNeed", 3},
                    {"product", "P8"},
                    {"look", "crate"}});
        json machine = plot;
        // The brace depth decides the JSON type here. The extra pair around the recipe makes
        // "recipes" a list holding one object; without it the value would be the object itself.
        // "materials" is likewise a list of two objects.
        machine.update(
            {{"name", "Oven"},
             {"plot", "Machine_Bakery"},
             {"look", "ball"},
             {"recipes",
              {{{"product", "P10"},
                {"materials",
                 {{{"product", "Corn"}, {"count", 2}}, {{"product", "P8"}, {"count", 1}}}}}}}});
        // Each record is wrapped in braces to form a list of one, so the index in the expected
        // messages for the farm is 0.
        files_["farm.json"] = {
            {"fields", {field}}, {"trees", {tree}}, {"pens", {pen}}, {"machines", {machine}}};
        // One text per line as key=Chinese=English=Vietnamese. The second line is the one the
        // complete-load test reads back as keyedTexts[1].
        langText_ =
            "ui_start=开始游戏=Start=Bắt đầu\nui_loading=加载中...=Loading...=Đang tải...\n";
    }

    void TearDown() override {
        // With an error_code, remove_all reports a failure through it instead of throwing, so a
        // cleanup problem cannot turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Overwrites the whole data set from memory. Changes to files_ must therefore come before this
    // call, and changes made straight on disk, such as deleting a file or writing bad JSON, must
    // come after it.
    void WriteAll() {
        for (const auto& [name, content] : files_)
            WriteText(name, content.dump(2));
        WriteText("My/lang.txt", langText_);
    }

    void WriteText(const std::string& name, const std::string& text) {
        // Binary mode keeps the line endings as given on platforms that would translate them. The
        // stream closes when the function returns, so the text is on disk before the loader opens
        // it.
        std::ofstream out(dir_ / name, std::ios::binary);
        out << text;
    }

    // The loader's message, or "" when it loads.
    std::string LoadError() {
        // Because the files are written again here, a test that tampers with the disk cannot use
        // this method; those tests call LoadGameData themselves.
        WriteAll();
        try {
            // Only DataError is turned into a message. An exception of another type passes through
            // and fails the test, which keeps the loader to its one error type.
            LoadGameData(dir_.string());
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    }

    // Messages are expected to begin with the full path inside the temporary directory, not with
    // the bare file name, so expected texts are built with this.
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    // Keyed by file name relative to dir_. Using operator[] with a misspelt name adds a new null
    // document instead of failing, and WriteAll would then write that as an extra file.
    std::map<std::string, json> files_;
    // Kept apart from files_ because this table is plain text and not JSON.
    std::string langText_;
};

// Also the baseline for the broken cases: as the untouched set loads, an error in one of them
// comes from the change that case made.
TEST_F(DataTablesTest, CompleteFixtureLoadsEveryTable) {
    WriteAll();
    const GameData data = LoadGameData(dir_.string());
    // A fatal assertion, because the next line indexes the list and a short one would be read out
    // of bounds.
    ASSERT_EQ(data.dataProduct.listProduct.size(), 11u);
    const ItemProduct& corn = data.dataProduct.listProduct[3];
    EXPECT_EQ(corn.name.en, "Corn");
    EXPECT_EQ(corn.name.zh, "Corn 中");
    EXPECT_EQ(corn.name.vi, "Corn việt");
    EXPECT_FLOAT_EQ(corn.price, 8.0f);
    EXPECT_EQ(corn.icon.name, "crate");
    // "#ff8000" is read as two hex digits per channel and scaled to 0..1: ff gives 255 / 255 = 1,
    // 80 gives 128 / 255, about 0.502, and 00 gives 0.
    EXPECT_FLOAT_EQ(corn.mat_product.r, 1.0f);
    EXPECT_NEAR(corn.mat_product.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(corn.mat_product.b, 0.0f);
    ASSERT_NE(data.FindLook("ball"), nullptr);
    EXPECT_EQ(data.FindLook("ball")->parts[0].shape, LookShape::box);
    // An unknown name yields a null pointer and not an exception, so callers have to check before
    // they follow the result.
    EXPECT_EQ(data.FindLook("nothing"), nullptr);
    EXPECT_EQ(data.dataLevelUp[1].UINew[0].name, "ball");
    EXPECT_EQ(data.dataOders[1].percentProduct.size(), 2u);
    EXPECT_EQ(data.dataMission.listMission.size(), 9u);
    // The last variant of the last room; reaching it shows that the nested lists were read to
    // their end and that the text "Ads" became the enum value.
    EXPECT_EQ(data.DataDeco.listItemDeco[4].listDeco[1].typeUnlock,
              Pelmore::DecoHouse::TypeUnlockDecoRoom::Ads);
    EXPECT_EQ(data.keyedTexts[1].en, "Loading...");
    EXPECT_EQ(data.keyedTexts[1].vi, "Đang tải...");
    EXPECT_EQ(data.language.data[52].zh, "文字 52");
    EXPECT_EQ(data.language.data[52].vni, "Chữ 52");
    // The farm names its products; the game gets their ids.
    ASSERT_EQ(data.farm.fields.size(), 1u);
    // The id is the product's row number: "Corn" was placed at row 3.
    EXPECT_EQ(data.farm.fields[0].idProduct, 3);
    EXPECT_TRUE(data.farm.fields[0].tutorial);
    EXPECT_FLOAT_EQ(data.farm.fields[0].plot.price, 100.0f);
    EXPECT_EQ(data.farm.fields[0].plot.levelUnlock, 2);
    // The position is stored as x, y, z, so the array 1, 0, 2 puts 2 in z.
    EXPECT_FLOAT_EQ(data.farm.fields[0].position.z, 2.0f);
    EXPECT_EQ(data.farm.trees[0].idProduct, 5);
    EXPECT_EQ(data.farm.trees[0].fruitCount, 3);
    EXPECT_EQ(data.farm.pens[0].idFood, 3);
    EXPECT_EQ(data.farm.pens[0].idProduct, 8);
    EXPECT_EQ(data.farm.pens[0].animalCount, 2);
    EXPECT_EQ(data.farm.pens[0].look, "crate");
    EXPECT_EQ(data.farm.machines[0].look, "ball");
    // The chest's lid is told apart from its box; a part is no lid unless it says so.
    const ModelLook* chest = data.FindLook(kLookChest);
    ASSERT_NE(chest, nullptr);
    ASSERT_EQ(chest->parts.size(), 2u);
    EXPECT_FALSE(chest->parts[0].lid);
    EXPECT_TRUE(chest->parts[1].lid);
    ASSERT_EQ(data.farm.machines[0].recipes.size(), 1u);
    EXPECT_EQ(data.farm.machines[0].recipes[0].idProduct, 10);
    ASSERT_EQ(data.farm.machines[0].recipes[0].materials.size(), 2u);
    // The materials keep the order of the file: index 0 is 2 of Corn and index 1 is 1 of P8.
    EXPECT_EQ(data.farm.machines[0].recipes[0].materials[1].idProduct, 8);
    EXPECT_EQ(data.farm.machines[0].recipes[0].materials[0].count, 2);
}

// One row of the table below: a change to the valid data set and the error it must produce. The
// expected text is split in two because the path in front of it is only known at run time.
struct BrokenCase {
    // Shown in the failure output through SCOPED_TRACE, since the cases share one test and could
    // not be told apart otherwise.
    const char* what;
    // Gets the fixture's own documents by reference, before they are written to disk.
    std::function<void(std::map<std::string, json>&)> breakIt;
    std::string file;     // file the message must start with
    std::string message;  // the rest, after "file: "
};

TEST_F(DataTablesTest, EachFaultNamesFileRecordAndField) {
    // Each case should hold a single fault where it can, because the loader reports one error and
    // stops. Where a change causes two, the expected message also fixes which is reported first. A
    // case may give just part of a message if the rest is not meant to be pinned down.
    const std::vector<BrokenCase> cases = {
        {"missing field", [](auto& f) { f["products.json"]["listProduct"][3].erase("price"); },
         "products.json", "product 3 (\"Corn\"): field \"price\": missing"},
        {"mistyped field",
         [](auto& f) { f["products.json"]["listProduct"][3]["timeProduce"] = "abc"; },
         "products.json",
         "product 3 (\"Corn\"): field \"timeProduce\": expected a number, got \"abc\""},
        {"negative time", [](auto& f) { f["products.json"]["listProduct"][3]["timeProduce"] = -5; },
         "products.json",
         "product 3 (\"Corn\"): field \"timeProduce\": must be at least 1, got -5"},
        {"quantity below one",
         [](auto& f) { f["products.json"]["listProduct"][2]["Quantity"] = 0; }, "products.json",
         "product 2 (\"P2\"): field \"Quantity\": must be at least 1, got 0"},
        {"negative weight", [](auto& f) { f["products.json"]["listProduct"][0]["percent"] = -1; },
         "products.json", "product 0 (\"P0\"): field \"percent\": must be at least 0, got -1"},
        {"fractional level",
         [](auto& f) { f["products.json"]["listProduct"][1]["levelUnlock"] = 2.5; },
         "products.json",
         "product 1 (\"P1\"): field \"levelUnlock\": expected a whole number, got 2.5"},
        {"misspelt field", [](auto& f) { f["products.json"]["listProduct"][4]["Quantitiy"] = 2; },
         "products.json", "product 4 (\"P4\"): field \"Quantitiy\": unknown field (misspelt?)"},
        {"icon naming no look",
         [](auto& f) { f["products.json"]["listProduct"][3]["icon"] = "corn"; }, "products.json",
         "product 3 (\"Corn\"): field \"icon\": no look named \"corn\" in looks.json"},
        {"product text outside the table",
         [](auto& f) { f["products.json"]["listProduct"][5]["idLanguage"] = 128; }, "products.json",
         "product 5 (\"P5\"): field \"idLanguage\": text 128 is not in language.json (it has texts "
         "0..127)"},
        {"too few products (ids up to 10 are wired into the game)",
         [](auto& f) { f["products.json"]["listProduct"].erase(10); }, "products.json",
         "field \"listProduct\": needs at least 11 entries, has 10"},
        {"empty mission table", [](auto& f) { f["missions.json"]["listMission"] = json::array(); },
         "missions.json", "field \"listMission\": the list is empty"},
        {"mission icon naming no look",
         [](auto& f) { f["missions.json"]["listMission"][6]["icon"] = "order"; }, "missions.json",
         "mission 6 (\"M6\"): field \"icon\": no look named \"order\" in looks.json"},
        {"level picture naming no look",
         [](auto& f) {
             // This level still has one name for what are now two pictures, so it also breaks the
             // rule of equal lengths. The expected message shows that the unknown look is reported
             // before that. "ball" is valid, hence the index [1].
             f["levels.json"]["dataLevelUp"][2]["UINew"] = {"ball", "bakery"};
         },
         "levels.json", "level 2: field \"UINew\"[1]: no look named \"bakery\" in looks.json"},
        {"level name outside the text table",
         [](auto& f) { f["levels.json"]["dataLevelUp"][1]["idName"] = {500}; }, "levels.json",
         "level 1: field \"idName\"[0]: text 500 is not in language.json"},
        {"level names not matching the pictures",
         [](auto& f) {
             // Text 41 exists, so the only thing wrong is the count: two names against one
             // picture.
             f["levels.json"]["dataLevelUp"][1]["idName"] = {40, 41};
         },
         "levels.json", "level 1: field \"idName\": has 2 entries, \"UINew\" has 1"},
        {"zero experience need", [](auto& f) { f["levels.json"]["dataLevelUp"][2]["expNeed"] = 0; },
         "levels.json", "level 2: field \"expNeed\": must be above 0, got 0"},
        {"more lines than a card shows",
         [](auto& f) {
             // The values themselves lie within 0 to 100, so the length of the list is what gets
             // refused.
             f["orders.json"]["dataOders"][0]["percentProduct"] = {100, 50, 20, 10};
         },
         "orders.json",
         "order row 0 (level 1): field \"percentProduct\": has 4 entries, at most 3 allowed"},
        {"chance above 100",
         [](auto& f) { f["orders.json"]["dataOders"][1]["percentProduct"][1] = 150; },
         "orders.json",
         "order row 1 (level 2): field \"percentProduct\"[1]: must be at most 100, got 150"},
        {"board larger than the position table",
         [](auto& f) { f["orders.json"]["dataOders"][1]["CountOder"] = 3; }, "orders.json",
         "field \"dataOders2\": has 2 rows, but order row 1 puts 3 orders on the board"},
        {"unknown unlock type",
         [](auto& f) {
             // The value has the right type but is not one of the four accepted words. Variant 0
             // is the gem one, and its English name appears in the expected message.
             f["decor.json"]["listItemDeco"][2]["listDeco"][0]["typeUnlock"] = "Diamond";
         },
         "decor.json",
         "room 2 (\"Room 2\") variant 0 (\"Gem thing\"): field \"typeUnlock\": expected Free, "
         "Gold, Gem or Ads, got \"Diamond\""},
        {"decor look missing",
         [](auto& f) { f["decor.json"]["listItemDeco"][1]["listDeco"][1]["obj"] = "sofa"; },
         "decor.json",
         "room 1 (\"Room 1\") variant 1 (\"Ads thing\"): field \"obj\": no look named \"sofa\" in "
         "looks.json"},
        {"fractional video count",
         [](auto& f) { f["decor.json"]["listItemDeco"][0]["listDeco"][1]["price"] = 2.5; },
         "decor.json",
         "room 0 (\"Room 0\") variant 1 (\"Ads thing\"): field \"price\": expected a whole number, "
         "got 2.5"},
        {"text row moved", [](auto& f) { f["language.json"]["data"][7]["id"] = 8; },
         "language.json", "text 7: field \"id\": must equal the row number 7, got 8"},
        {"text used by the game missing",
         [](auto& f) {
             auto& rows = f["language.json"]["data"];
             // Rows 0 to 102 remain and their ids still match their positions, so the check for
             // needed texts is what fails. Missions 3 to 8 point at texts 103 to 108, yet the
             // error is expected to name language.json and the first text that is gone.
             rows.erase(rows.begin() + 103, rows.end());
         },
         "language.json", "text 103 is used by the game but missing (the table has texts 0..102)"},
        {"bad colour", [](auto& f) { f["looks.json"]["looks"][1]["parts"][0]["color"] = "#12345"; },
         "looks.json",
         "look 1 (\"ball\") part 0: field \"color\": expected a colour \"#rrggbb\", got "
         "\"#12345\""},
        {"unknown shape",
         [](auto& f) { f["looks.json"]["looks"][0]["parts"][0]["shape"] = "torus"; }, "looks.json",
         "look 0 (\"crate\") part 0: field \"shape\": expected box, cylinder, cone or sphere, got "
         "\"torus\""},
        {"no production-time factor", [](auto& f) { f["config.json"]["default_Config_Time"] = 0; },
         "config.json", "field \"default_Config_Time\": must be above 0, got 0"},
        // Every text a player reads is needed in each language, and the message says which.
        {"product name without its Vietnamese",
         [](auto& f) { f["products.json"]["listProduct"][3]["name"].erase("vi"); }, "products.json",
         "product 3 field \"name\": field \"vi\": missing: the Vietnamese text is needed"},
        {"product name as one text",
         [](auto& f) { f["products.json"]["listProduct"][2]["name"] = "P2"; }, "products.json",
         "product 2: field \"name\": expected an object, got \"P2\""},
        {"room name without its Chinese",
         [](auto& f) { f["decor.json"]["listItemDeco"][1]["name"].erase("zh"); }, "decor.json",
         "room 1 field \"name\": field \"zh\": missing: the Chinese text is needed"},
        {"decor name with an empty English",
         [](auto& f) { f["decor.json"]["listItemDeco"][0]["listDeco"][1]["name"]["en"] = ""; },
         "decor.json", "field \"name\": field \"en\": must not be empty"},
        {"numbered text without its Chinese",
         [](auto& f) { f["language.json"]["data"][52].erase("zh"); }, "language.json",
         "text 52: field \"zh\": missing: the Chinese text is needed"},
        {"numbered text without its Vietnamese",
         [](auto& f) { f["language.json"]["data"][9].erase("vni"); }, "language.json",
         "text 9: field \"vni\": missing: the Vietnamese text is needed"},
        {"empty name list",
         [](auto& f) { f["customers.json"]["listnameCustomer"] = json::array(); }, "customers.json",
         "field \"listnameCustomer\": the list is empty"},
        {"building look missing", [](auto& f) { f["looks.json"]["looks"].erase(3); }, "looks.json",
         "look \"storage_house\" is used by the farm but missing"},
        {"chest look missing", [](auto& f) { f["looks.json"]["looks"].erase(5); }, "looks.json",
         "look \"chest\" is used by the farm but missing"},
        {"chest that cannot open",
         [](auto& f) { f["looks.json"]["looks"][5]["parts"][1].erase("lid"); }, "looks.json",
         "look \"chest\" needs parts with \"lid\": true"},
        {"chest that is all lid",
         [](auto& f) { f["looks.json"]["looks"][5]["parts"][0]["lid"] = true; }, "looks.json",
         "look \"chest\" needs parts with \"lid\": true"},
        {"lid flag that is not a yes or no",
         [](auto& f) { f["looks.json"]["looks"][5]["parts"][1]["lid"] = "yes"; }, "looks.json",
         "look 5 (\"chest\") part 1: field \"lid\": "},
        {"machine without its look", [](auto& f) { f["farm.json"]["machines"][0].erase("look"); },
         "farm.json", "machine 0 (\"Oven\"): field \"look\": missing"},
        {"machine look that is not in looks.json",
         [](auto& f) { f["farm.json"]["machines"][0]["look"] = "windmill"; }, "farm.json",
         "machine 0 (\"Oven\"): field \"look\": no look named \"windmill\" in looks.json"},
        {"pen look that is not in looks.json",
         [](auto& f) { f["farm.json"]["pens"][0]["look"] = "barn"; }, "farm.json",
         "pen 0 (\"Pen\"): field \"look\": no look named \"barn\" in looks.json"},
        {"farm product by an unknown name",
         [](auto& f) { f["farm.json"]["pens"][0]["food"] = "Wheat"; }, "farm.json",
         "pen 0 (\"Pen\"): field \"food\": no product named \"Wheat\" in products.json"},
        {"recipe material by an unknown name",
         [](auto& f) {
             // Material 1 was "P8". The expected message carries the whole path of nested indexes,
             // recipe 0 and then material 1, so a long farm file can be corrected without
             // searching.
             f["farm.json"]["machines"][0]["recipes"][0]["materials"][1]["product"] = "Egg";
         },
         "farm.json",
         "machine 0 (\"Oven\") recipe 0 material 1: field \"product\": no product named \"Egg\""},
        {"plot name used twice", [](auto& f) { f["farm.json"]["trees"][0]["plot"] = "Field_Corn"; },
         "farm.json",
         "tree 0 (\"Tree\"): field \"plot\": another plot or object of the farm has the same "
         "name"},
        {"negative plot price", [](auto& f) { f["farm.json"]["fields"][0]["price"] = -1; },
         "farm.json", "field 0 (\"Field_A\"): field \"price\": must be at least 0, got -1"},
        {"farm record without its position",
         [](auto& f) { f["farm.json"]["machines"][0].erase("position"); }, "farm.json",
         "machine 0 (\"Oven\"): field \"position\": missing"},
        {"no tutorial field", [](auto& f) { f["farm.json"]["fields"][0].erase("tutorial"); },
         "farm.json", "field \"fields\": no field has \"tutorial\": true"},
        {"no hen house for the tutorial",
         [](auto& f) { f["farm.json"]["pens"][0]["plot"] = "CowShed"; }, "farm.json",
         "field \"pens\": no pen has the plot \"HenHouse\" the tutorial needs"},
        {"more recipes than the panel has rows",
         [](auto& f) {
             // A reference, so that the copies land in the document itself.
             auto& recipes = f["farm.json"]["machines"][0]["recipes"];
             // Four copies plus the original make five recipes. The expected message stops after
             // the field name, so this case does not depend on the wording or on the exact limit.
             for (int i = 0; i < 4; ++i)
                 recipes.push_back(recipes[0]);
         },
         "farm.json", "machine 0 (\"Oven\"): field \"recipes\": "},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown has to run first: SetUp assigns a new directory to dir_, and the old one could
        // no longer be removed after that. The framework's own TearDown later clears the directory
        // of the last case.
        TearDown();  // a fresh, unbroken fixture for every case
        SetUp();
        c.breakIt(files_);
        // If the loader accepts the data, this is empty and both checks below fail.
        const std::string error = LoadError();
        // rfind with start position 0 can only match at the very beginning, so a result of 0 means
        // that the message starts with the path and a colon.
        EXPECT_EQ(error.rfind(File(c.file) + ": ", 0), 0u) << error;
        // Searched for anywhere in the message, because some cases leave out the leading record:
        // the one for the empty English decor name begins at the field and does not state the
        // room.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(DataTablesTest, MissingFileIsNamed) {
    WriteAll();
    // Deleted after WriteAll, which would otherwise create the file again.
    fs::remove(dir_ / "orders.json");
    try {
        LoadGameData(dir_.string());
        // Reached only if nothing was thrown. Without it, a loader that ignored the missing file
        // would pass this test.
        FAIL() << "loaded without orders.json";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), File("orders.json") + ": cannot open the file");
    }
}

TEST_F(DataTablesTest, MalformedJsonGivesTheParserPosition) {
    WriteAll();
    WriteText("missions.json", "{\n  \"listMission\": [\n    {\"name\": \"M0\",, }\n  ]\n}\n");
    try {
        LoadGameData(dir_.string());
        FAIL() << "loaded malformed JSON";
    } catch (const DataError& e) {
        const std::string message = e.what();
        // Only the start is compared: the text after the position is the JSON parser's own wording
        // and may change with the library.
        EXPECT_EQ(
            message.rfind(File("missions.json") + ": malformed JSON at line 3, column 19: ", 0), 0u)
            << message;
    }
}

TEST(KeyedTextsTest, ReadsKeyChineseEnglishVietnameseLines) {
    // The empty line between the two entries is skipped and yields no record, so the line starting
    // with "b" becomes index 1.
    const auto lines = ParseKeyedTexts("a=甲=A=Ă\n\nb=乙=first@@second=một@@hai\n", "lang.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].key, "b");
    EXPECT_EQ(lines[1].zh, "乙");
    EXPECT_EQ(lines[1].en, "first@@second");  // the label turns "@@" into a line break, not us
    EXPECT_EQ(lines[1].vi, "một@@hai");
}

TEST(KeyedTextsTest, RejectsLinesTheGameWouldMisread) {
    // Each row gives a text and the beginning of its message. Line numbers count from 1 and
    // include earlier valid lines. If several languages are absent, the first one is named: "a=甲"
    // lacks English and Vietnamese and reports English. A field that is present but empty, as in
    // "a==A=Ă", gets a different message from one that is absent.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"a=甲=A=Ă\nb=乙=B=Ư\na=丙=C=Ơ\n",
         "lang.txt: line 3 (\"a\"): field \"key\": already used on line 1"},
        // A line that lacks a language names the line and the language.
        {"a=甲=A=Ă\nb=乙=B\n",
         "lang.txt: line 2 (\"b\"): the Vietnamese text is missing; expected "
         "key=Chinese=English=Vietnamese"},
        {"a=甲\n", "lang.txt: line 1 (\"a\"): the English text is missing"},
        {"a\n", "lang.txt: line 1 (\"a\"): the Chinese text is missing"},
        {"a=甲=A=Ă=B\n", "lang.txt: line 1 (\"a\"): has 5 fields"},
        {"a=甲=A=Ă\r\n", "lang.txt: line 1: carriage return found"},
        {"a=\xB9\xFA=A=Ă\n", "lang.txt: line 1: not valid UTF-8"},
        {"=甲=A=Ă\n", "lang.txt: line 1: field \"key\": must not be empty"},
        {"a==A=Ă\n", "lang.txt: line 1 (\"a\"): field \"Chinese\": must not be empty"},
        {"a=甲=A=\n", "lang.txt: line 1 (\"a\"): field \"Vietnamese\": must not be empty"},
        {"\n", "lang.txt: no texts"},
    };
    for (const auto& c : cases) {
        // Prints the offending text with a failure, as the rows have no title of their own.
        SCOPED_TRACE(c.text);
        try {
            ParseKeyedTexts(c.text, "lang.txt");
            // Records the failure without leaving the test, so the remaining rows are still
            // checked; FAIL would return at this point.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            // The messages in the table may be shortened, so they are compared as prefixes of the
            // real ones.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace kestra
