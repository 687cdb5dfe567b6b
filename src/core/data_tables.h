// The game's data tables as plain records, and the loader that reads and checks them from data/.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_format.h"

namespace kestra {

// Bad data assets stop the game: the message names the file, the record and the field.
class DataError : public std::runtime_error {
  public:
    explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

// --- looks: every model and icon of the game is a few coloured primitives ---

enum class LookShape { box = 0, cylinder = 1, cone = 2, sphere = 3 };

inline constexpr EnumName<LookShape> kLookShapeNames[] = {
    {LookShape::box, "box"},
    {LookShape::cylinder, "cylinder"},
    {LookShape::cone, "cone"},
    {LookShape::sphere, "sphere"},
};

struct LookColor {
    float r = 1.0f;  // 0..1
    float g = 1.0f;
    float b = 1.0f;
};

struct LookVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// One primitive of a look, placed in the look's own space (about one unit tall, resting on y = 0).
struct LookPart {
    LookShape shape = LookShape::box;
    LookColor color;
    LookVec3 offset;
    LookVec3 scale{1.0f, 1.0f, 1.0f};
    LookVec3 rotation;  // degrees about x, y, z
    // A part of the chest's lid, which the farm opens about its hinge; the icon shows it shut.
    bool lid = false;
};

// A named look: the renderer builds world models from it and renders it into the icon atlas.
struct ModelLook {
    std::string name;
    std::vector<LookPart> parts;
};

// A picture on the interface: the icon rendered from the look of that name.
struct SpriteRef {
    std::string name;
};

// A world object or mesh built from the look of that name.
struct ModelRef {
    std::string name;
};

// --- texts shown to the player ---

// The game's languages, as the save and the keyed texts spell them.
inline constexpr const char* kLanguageChinese = "zh";
inline constexpr const char* kLanguageEnglish = "en";
inline constexpr const char* kLanguageVietnamese = "vi";
inline constexpr const char* kLanguages[] = {kLanguageChinese, kLanguageEnglish,
                                             kLanguageVietnamese};

// A name a player reads, in each of the game's languages (a data table's zh, en and vi columns).
struct LocalText {
    std::string zh;
    std::string en;
    std::string vi;

    // The text in `language` ("zh", "en" or "vi"); English for any other code.
    const std::string& In(std::string_view language) const {
        if (language == kLanguageChinese) return zh;
        if (language == kLanguageVietnamese) return vi;
        return en;
    }
    bool operator==(const LocalText&) const = default;
};

// --- products ---

struct ItemProduct {
    LocalText name;
    int idLanguage = 0;
    float price = 0.0f;
    ModelRef obj;
    SpriteRef icon;
    float exp = 0.0f;
    int levelUnlock = 1;
    float percent = 0.0f;
    float timeProduce = 1.0f;  // seconds
    int Quantity = 1;
    ModelRef mesh;
    LookColor mat_product;  // tint of the product flying to the storage
};

struct DataProduct {
    std::vector<ItemProduct> listProduct;
};

// --- levels and orders ---

// Row L describes level L; row 0 is never used (the player starts at level 1).
struct levelUp {
    float expNeed = 1.0f;
    int rewardGold = 0;
    int rewardGem = 0;
    std::vector<SpriteRef> UINew;
    std::vector<int> idName;  // one text id per picture
    std::string targetCameraView;
    std::string productName;
};

// Row clamp(level - 1): how many orders the board holds and the chance of each product line.
struct DataOder {
    std::vector<float> percentProduct;
    int CountOder = 1;
};

// Row p: amount and experience basis of the order at board position p.
struct DataOder2 {
    int Mutiplier = 1;
    float exp = 0.0f;
};

// --- missions ---

struct Mission {
    std::string name;
    int idLanguage = 0;
    int CountNeed = 1;
    SpriteRef icon;
    float reward = 0.0f;
};

struct DataMission {
    std::vector<Mission> listMission;
};

// --- numbered texts ---

struct ItemLanguage {
    int id = 0;
    std::string eng;
    std::string vni;
    std::string zh;
};

struct ExcelLanguage {
    std::vector<ItemLanguage> data;  // a text's number is its row index
};

// One line of the keyed text resource: key=Chinese=English=Vietnamese.
struct KeyedText {
    std::string key;
    std::string zh;
    std::string en;
    std::string vi;
};

namespace Pelmore::DecoHouse {

enum class TypeUnlockDecoRoom { Free = 0, Gold = 1, Gem = 2, Ads = 3 };

inline constexpr EnumName<TypeUnlockDecoRoom> kTypeUnlockDecoRoomNames[] = {
    {TypeUnlockDecoRoom::Free, "Free"},
    {TypeUnlockDecoRoom::Gold, "Gold"},
    {TypeUnlockDecoRoom::Gem, "Gem"},
    {TypeUnlockDecoRoom::Ads, "Ads"},
};

struct ItemDeco {
    LocalText name;
    int id = 0;
    float price = 0.0f;  // gems for Gem variants, videos to watch for Ads variants
    TypeUnlockDecoRoom typeUnlock = TypeUnlockDecoRoom::Gem;
    ModelRef obj;
    SpriteRef icon;
    int levelUnlock = 1;
    float idleGem = 0.0f;  // gems per minute while owned
};

struct ItemRoom {
    LocalText name;
    std::vector<ItemDeco> listDeco;
};

struct DataDecoRoom {
    std::vector<ItemRoom> listItemDeco;
};

}  // namespace Pelmore::DecoHouse

// --- the farm: its working objects and the plots that sell them ---

// The plot in front of a working object: the name is its save key, the gates are the level and
// the gold; the working object stays hidden until the plot is bought.
struct FarmPlot {
    std::string name;
    float price = 0.0f;
    int levelUnlock = 1;
};

struct FarmField {
    std::string name;  // the working object's name
    FarmPlot plot;
    int idProduct = 0;
    LookVec3 position;
    // The tutorial's field: free, open from the start and ripe on the first visit.
    bool tutorial = false;
};

struct FarmTree {
    std::string name;
    FarmPlot plot;
    int idProduct = 0;
    int fruitCount = 1;
    LookVec3 position;
};

enum class FarmAnimal { hen = 0, cow = 1 };

inline constexpr EnumName<FarmAnimal> kFarmAnimalNames[] = {
    {FarmAnimal::hen, "hen"},
    {FarmAnimal::cow, "cow"},
};

struct FarmPen {
    std::string name;
    FarmPlot plot;
    FarmAnimal animal = FarmAnimal::hen;
    int animalCount = 1;
    int idFood = 0;
    int foodNeed = 1;
    int idProduct = 0;
    LookVec3 position;
    // The hut in the pen's back corner, in farm units; the pen's icon is the same look.
    std::string look;
};

struct FarmMaterial {
    int idProduct = 0;
    int count = 1;
};

struct FarmRecipe {
    int idProduct = 0;
    std::vector<FarmMaterial> materials;
};

struct FarmMachine {
    std::string name;
    FarmPlot plot;
    LookVec3 position;
    // The building, in farm units on the footprint of the machine's solid box; the machine's
    // icon is the same look.
    std::string look;
    std::vector<FarmRecipe> recipes;  // one per panel row, in this order
};

struct FarmContent {
    std::vector<FarmField> fields;
    std::vector<FarmTree> trees;
    std::vector<FarmPen> pens;
    std::vector<FarmMachine> machines;
};

// Everything read from the data directory at start-up.
struct GameData {
    std::vector<ModelLook> looks;
    DataProduct dataProduct;
    DataMission dataMission;
    Pelmore::DecoHouse::DataDecoRoom DataDeco;
    std::vector<levelUp> dataLevelUp;
    std::vector<DataOder> dataOders;
    std::vector<DataOder2> dataOders2;
    std::vector<std::string> listnameCustomer;
    ExcelLanguage language;
    std::vector<KeyedText> keyedTexts;
    FarmContent farm;
    float default_Config_Time = 1.0f;
    bool testDataa = false;

    // nullptr when no look has that name.
    const ModelLook* FindLook(std::string_view name) const;
};

// The files LoadGameData reads, relative to the data directory.
inline constexpr std::string_view kLooksFile = "looks.json";
inline constexpr std::string_view kLanguageFile = "language.json";
inline constexpr std::string_view kProductsFile = "products.json";
inline constexpr std::string_view kLevelsFile = "levels.json";
inline constexpr std::string_view kOrdersFile = "orders.json";
inline constexpr std::string_view kMissionsFile = "missions.json";
inline constexpr std::string_view kDecorFile = "decor.json";
inline constexpr std::string_view kCustomersFile = "customers.json";
inline constexpr std::string_view kConfigFile = "config.json";
inline constexpr std::string_view kKeyedTextFile = "My/lang.txt";
inline constexpr std::string_view kFarmFile = "farm.json";

// Limits the interface puts on the order tables: a card has three product rows, the board six
// cards.
inline constexpr int kMaxOrderLines = 3;
inline constexpr int kMaxOrdersOnBoard = 6;
// Mission ids are wired into the gameplay (planting is 0, visiting the house is 8).
inline constexpr int kMissionCount = 9;
// The decor screen has one tab per room.
inline constexpr int kDecorRoomCount = 5;
// Texts the game's own logic asks for by number.
inline constexpr int kTextOrderNotReady = 36;
inline constexpr int kTextNotEnoughGems = 52;
inline constexpr int kTextNextOrderIn = 103;
// When the save refuses writes (a full disk or storage), and when it takes them again.
inline constexpr int kTextProgressNotSaved = 120;
inline constexpr int kTextProgressSavedAgain = 121;
// The offer after a damaged save was set aside: without and with a last good copy, the copy's
// time, and the answers.
inline constexpr int kTextSaveDamagedNewGame = 122;
inline constexpr int kTextSaveDamagedOffer = 123;
inline constexpr int kTextSaveLastGoodCopy = 124;
inline constexpr int kTextSavePlayOn = 125;
inline constexpr int kTextSaveNewFarm = 126;
inline constexpr int kTextSaveUnderstood = 127;
// Products named by the game's logic: the lowest count of products the tables must hold.
inline constexpr int kProductWheat = 0;
inline constexpr int kProductEgg = 8;
inline constexpr int kProductMilk = 9;
inline constexpr int kProductBread = 10;
// Looks the farm builds its buildings from, so each building's icon is the model the farm shows.
inline constexpr std::string_view kLookOrderHouse = "order_house";
inline constexpr std::string_view kLookStorageHouse = "storage_house";
inline constexpr std::string_view kLookMainHouse = "main_house";
// The treasure chest, shut; its parts marked "lid" open on the farm.
inline constexpr std::string_view kLookChest = "chest";
// Plots the tutorial's missions name: the hen house is built in mission 2, the bakery in 4.
inline constexpr std::string_view kPlotHenHouse = "HenHouse";
inline constexpr std::string_view kPlotBakery = "Machine_Bakery";
// A machine panel shows this many recipe rows, each with up to this many materials.
inline constexpr int kMaxMachineRecipes = 4;
inline constexpr int kMaxRecipeMaterials = 3;

// Reads and checks every file; throws DataError on the first fault found.
GameData LoadGameData(const std::string& dataDir);

// Reads and checks one data file, named by its k...File constant, from path into data, as
// LoadGameData does for it (LoadGameData is these calls in file order). Names of looks and text
// ids are checked against the looks and texts already in data, so a single file can be checked
// (by a tool, a test or a fuzzer) against an otherwise loaded game. Throws DataError.
void LoadDataFile(std::string_view fileName, const std::string& path, GameData& data);

// Splits the keyed text resource into lines and checks them (a key and a text in every
// language, unique keys).
// fileName only labels the errors.
std::vector<KeyedText> ParseKeyedTexts(std::string_view text, const std::string& fileName);

}  // namespace kestra
