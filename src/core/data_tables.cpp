// The game's data tables as plain records, and the loader that reads and checks them from data/.
#include "core/data_tables.h"

#include <algorithm>

#include "core/data_json_reader.h"

namespace kestra {

using Pelmore::DecoHouse::DataDecoRoom;
using Pelmore::DecoHouse::ItemDeco;
using Pelmore::DecoHouse::ItemRoom;
using Pelmore::DecoHouse::TypeUnlockDecoRoom;

// Linear search with an exact, case-sensitive match; null when no look has the name. The pointer
// goes into looks, so it is lost when that vector grows or is replaced.
const ModelLook* GameData::FindLook(std::string_view name) const {
    for (const ModelLook& look : looks) {
        if (look.name == name) return &look;
    }
    return nullptr;
}

namespace {

// Shared upper bounds: a level or quantity with a few zeros too many is refused at load instead of
// turning up in play.
constexpr int kMaxLevel = 100000;
constexpr int kMaxQuantity = 1000;
// Seven days, or 604800 seconds.
constexpr double kMaxSeconds = 7.0 * 24 * 3600;

// "data" and "data/" both give "data/products.json" for that name. An empty dir leaves the bare
// name, which is then looked for in the working directory.
std::string JoinPath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// Checks the names and numbers one table uses to point into another.
class References {
  public:
    // Keeps a reference and not a copy, so the checks see each table as soon as it is stored in
    // data. The data must outlive this object.
    explicit References(const GameData& data) : data_(data) {}

    // While no looks are loaded every name fails here, which is what makes the load order in
    // LoadGameData binding.
    std::string Look(JsonRecord& record, std::string_view field) {
        std::string name = record.Text(field);
        if (data_.FindLook(name) == nullptr) {
            record.Fail(field, "no look named " + Quoted(name) + " in " + std::string(kLooksFile));
        }
        return name;
    }

    std::string LookAt(JsonRecord& record, std::string_view field, const nlohmann::json& list,
                       std::size_t i) {
        std::string name = record.TextAt(field, list, i);
        if (data_.FindLook(name) == nullptr) {
            record.FailAt(field, i,
                          "no look named " + Quoted(name) + " in " + std::string(kLooksFile));
        }
        return name;
    }

    // A text id is a row index into the language table; LoadLanguage makes that hold by demanding
    // that id and row agree.
    int Text(JsonRecord& record, std::string_view field) {
        const int id = record.Int(field);
        if (!HasText(id)) record.Fail(field, NoTextMessage(id));
        return id;
    }

    int TextAt(JsonRecord& record, std::string_view field, const nlohmann::json& list,
               std::size_t i) {
        const int id = record.IntAt(field, list, i);
        if (!HasText(id)) record.FailAt(field, i, NoTextMessage(id));
        return id;
    }

  private:
    bool HasText(int id) const {
        // Negative ids are ruled out before the cast, which would turn -1 into a huge number.
        return id >= 0 && static_cast<std::size_t>(id) < data_.language.data.size();
    }

    // Subtracting 1 relies on a loaded table, which LoadLanguage guarantees has at least one row.
    // With 120 texts the message says 0..119.
    std::string NoTextMessage(int id) const {
        return "text " + std::to_string(id) + " is not in " + std::string(kLanguageFile) +
               " (it has texts 0.." + std::to_string(data_.language.data.size() - 1) + ")";
    }

    const GameData& data_;
};

// Shows the pattern the other JSON loaders share: parse the file, wrap each object in a
// JsonRecord, read its fields, then refuse whatever was not read. root must stay alive throughout,
// because the records and the list references point into it. The result is built locally, so a
// failure here leaves the caller's earlier looks as they were.
std::vector<ModelLook> LoadLooks(const std::string& path) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    const nlohmann::json& list = top.List("looks", 1);
    // Has to follow the last read of top, since a field counts as known only once it has been
    // asked for. The entries are records of their own and get their own check.
    top.CheckNoOtherFields();

    std::vector<ModelLook> looks;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The label has no name yet, because reading the name may itself fail; Rename adds it for
        // the messages that follow.
        JsonRecord r(path, RecordLabel("look", i, ""), list[i]);
        ModelLook look;
        look.name = r.Text("name");
        r.Rename(RecordLabel("look", i, look.name));
        // Compared with the looks accepted so far, so the later of two equal names is the one
        // reported. FindLook stops at the first match and would never reach the second.
        for (const ModelLook& earlier : looks) {
            if (earlier.name == look.name) r.Fail("name", "another look has the same name");
        }
        const nlohmann::json& parts = r.List("parts", 1);
        r.CheckNoOtherFields();
        for (std::size_t p = 0; p < parts.size(); ++p) {
            JsonRecord pr(path, RecordLabel("look", i, look.name) + " part " + std::to_string(p),
                          parts[p]);
            LookPart part;
            const std::string shape = pr.Text("shape");
            const auto parsed = EnumFromName(kLookShapeNames, shape);
            // The result is empty for an unknown word. Fail does not return, so the dereference
            // below is reached only with a match.
            if (!parsed) {
                pr.Fail("shape", "expected box, cylinder, cone or sphere, got " + Quoted(shape));
            }
            part.shape = *parsed;
            part.color = pr.Color("color");
            part.offset = pr.Vec3("offset");
            part.scale = pr.Vec3("scale");
            // Scaling by 0 flattens a shape and scaling by a negative number mirrors it. A scale
            // of 1, 0.5, 1 passes, while 1, 0, 1 is refused.
            if (part.scale.x <= 0 || part.scale.y <= 0 || part.scale.z <= 0) {
                pr.Fail("scale", "every axis must be above 0");
            }
            // Optional fields are asked for with Has first; a missing one leaves the default that
            // LookPart starts with.
            if (pr.Has("rotation")) part.rotation = pr.Vec3("rotation");
            if (pr.Has("lid")) part.lid = pr.Bool("lid");
            pr.CheckNoOtherFields();
            look.parts.push_back(part);
        }
        looks.push_back(std::move(look));
    }
    return looks;
}

// Other tables refer to a text by its position, so new rows belong at the end: a row put in the
// middle shifts all later ones. The id in each row exists to catch that. If the row with id 5 ends
// up at position 6, the load stops before an idLanguage can show the wrong text.
ExcelLanguage LoadLanguage(const std::string& path) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    const nlohmann::json& list = top.List("data", 1);
    top.CheckNoOtherFields();

    ExcelLanguage language;
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecord r(path, RecordLabel("text", i, ""), list[i]);
        ItemLanguage item;
        // The number is the row, not the id; a differing id means rows were moved by mistake.
        item.id = r.Int("id");
        if (item.id != static_cast<int>(i)) {
            r.Fail("id", "must equal the row number " + std::to_string(i) + ", got " +
                             std::to_string(item.id));
        }
        // This table spells two of its fields differently from the defaults of LanguageTexts, so
        // their names are passed in.
        r.LanguageTexts(item.zh, item.eng, item.vni, "eng", "vni");
        r.CheckNoOtherFields();
        language.data.push_back(std::move(item));
    }
    return language;
}

// A product's id is its row in this list. Reordering rows therefore changes ids, while the farm
// file is unaffected because it names products and has them resolved again at each load. Looks and
// texts must already be in the data behind refs.
DataProduct LoadProducts(const std::string& path, References& refs) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    // Demands enough rows for kProductBread to be a valid index.
    const nlohmann::json& list = top.List("listProduct", kProductBread + 1);
    top.CheckNoOtherFields();

    DataProduct table;
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecord r(path, RecordLabel("product", i, ""), list[i]);
        ItemProduct p;
        p.name = r.Local("name");
        r.Rename(RecordLabel("product", i, p.name.en));
        // Panels and the balancing notes name products, so one name must mean one product.
        for (std::size_t earlier = 0; earlier < table.listProduct.size(); ++earlier) {
            // Only the English names are compared. FarmReader::Product resolves names by them and
            // takes the first match, so a second product of the same name could never be reached
            // from the farm file.
            if (table.listProduct[earlier].name.en == p.name.en) {
                r.Fail("name", "product " + std::to_string(earlier) + " has the same name");
            }
        }
        p.idLanguage = refs.Text(r, "idLanguage");
        // Price, exp and percent may be 0 but not negative, while levelUnlock and Quantity start
        // at 1.
        p.price = r.Number("price", 0, 1e9);
        p.obj.name = refs.Look(r, "obj");
        p.icon.name = refs.Look(r, "icon");
        p.exp = r.Number("exp", 0, 1e9);
        p.levelUnlock = r.Int("levelUnlock", 1, kMaxLevel);
        p.percent = r.Number("percent", 0, 1e6);
        // Orders divide by the time, and the start-up scaling truncates it to whole seconds.
        p.timeProduce = r.Number("timeProduce", 1, kMaxSeconds);
        p.Quantity = r.Int("Quantity", 1, kMaxQuantity);
        p.mesh.name = refs.Look(r, "mesh");
        p.mat_product = r.Color("mat_product");
        r.CheckNoOtherFields();
        table.listProduct.push_back(std::move(p));
    }
    return table;
}

// LevelRow uses the level itself as the index, so row 3 serves level 3, and levels past the end
// share the last row. The order table differs: there level 3 is served by row 2.
std::vector<levelUp> LoadLevels(const std::string& path, References& refs) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    // Row 0 is a placeholder, so a usable table has at least rows 0 and 1.
    const nlohmann::json& list = top.List("dataLevelUp", 2);
    top.CheckNoOtherFields();

    std::vector<levelUp> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecord r(path, RecordLabel("level", i, ""), list[i]);
        levelUp row;
        // A need of 0 would raise the level on every gain, so it must be positive.
        row.expNeed = r.NumberAbove("expNeed", 0, 1e12);
        // Only the lower bound is given: a reward can be as large as an int holds, but it cannot
        // take gold or gems away.
        row.rewardGold = r.Int("rewardGold", 0);
        row.rewardGem = r.Int("rewardGem", 0);
        const nlohmann::json& pictures = r.List("UINew");
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            row.UINew.push_back(SpriteRef{refs.LookAt(r, "UINew", pictures, k)});
        }
        const nlohmann::json& names = r.List("idName");
        // UINew and idName are parallel lists, entry k of one belonging to entry k of the other.
        // Both may be empty, but 3 pictures with 2 texts fail here, before any text id is looked
        // at.
        if (names.size() != pictures.size()) {
            r.Fail("idName", "has " + std::to_string(names.size()) + " entries, \"UINew\" has " +
                                 std::to_string(pictures.size()) + "; one text per picture");
        }
        for (std::size_t k = 0; k < names.size(); ++k) {
            row.idName.push_back(refs.TextAt(r, "idName", names, k));
        }
        // Both texts may be empty, and neither is looked up in another table here.
        row.targetCameraView = r.Text("targetCameraView", true);
        row.productName = r.Text("productName", true);
        r.CheckNoOtherFields();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Appends straight into data instead of returning a table, so the caller has to empty both vectors
// first; otherwise a second load would add its rows behind the old ones.
void LoadOrders(const std::string& path, GameData& data) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    // The two lists have different keys: dataOders goes by level, with level 1 in row 0, and
    // dataOders2 goes by position on the board. They are tied together only by the size rule
    // checked at the end.
    const nlohmann::json& perLevel = top.List("dataOders", 1);
    const nlohmann::json& perPosition = top.List("dataOders2", 1);
    top.CheckNoOtherFields();

    int largestBoard = 0;
    std::size_t largestRow = 0;
    for (std::size_t i = 0; i < perLevel.size(); ++i) {
        JsonRecord r(path,
                     "order row " + std::to_string(i) + " (level " + std::to_string(i + 1) + ")",
                     perLevel[i]);
        DataOder row;
        const nlohmann::json& chances = r.List("percentProduct", 1, kMaxOrderLines);
        // Each chance is checked alone. 80, 80 and 10 pass, since no sum is demanded.
        for (std::size_t k = 0; k < chances.size(); ++k) {
            row.percentProduct.push_back(r.NumberAt("percentProduct", chances, k, 0, 100));
        }
        row.CountOder = r.Int("CountOder", 1, kMaxOrdersOnBoard);
        r.CheckNoOtherFields();
        // The strict comparison keeps the first row that reaches the largest board: for counts of
        // 3, 5 and 5 the message below names row 1.
        if (row.CountOder > largestBoard) {
            largestBoard = row.CountOder;
            largestRow = i;
        }
        data.dataOders.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < perPosition.size(); ++i) {
        JsonRecord r(path, "order position " + std::to_string(i), perPosition[i]);
        DataOder2 row;
        row.Mutiplier = r.Int("Mutiplier", 1, 1000000);
        row.exp = r.Number("exp", 0, 1e9);
        r.CheckNoOtherFields();
        data.dataOders2.push_back(row);
    }
    // A board of 9 orders uses positions 0 to 8 and so needs 9 rows; extra rows do no harm. The
    // check waits until both lists are read, because it compares the largest count of the one with
    // the length of the other.
    if (data.dataOders2.size() < static_cast<std::size_t>(largestBoard)) {
        top.Fail("dataOders2", "has " + std::to_string(data.dataOders2.size()) +
                                   " rows, but order row " + std::to_string(largestRow) + " puts " +
                                   std::to_string(largestBoard) +
                                   " orders on the board; one row per board position is needed");
    }
}

DataMission LoadMissions(const std::string& path, References& refs) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    // The same number as minimum and maximum demands exactly kMissionCount rows, so changing the
    // number of missions means changing the constant together with the file.
    const nlohmann::json& list = top.List("listMission", kMissionCount, kMissionCount);
    top.CheckNoOtherFields();

    DataMission table;
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonRecord r(path, RecordLabel("mission", i, ""), list[i]);
        Mission m;
        m.name = r.Text("name");
        r.Rename(RecordLabel("mission", i, m.name));
        m.idLanguage = refs.Text(r, "idLanguage");
        m.CountNeed = r.Int("CountNeed", 1, 1000000);
        m.icon.name = refs.Look(r, "icon");
        m.reward = r.Number("reward", 0, 1e9);
        r.CheckNoOtherFields();
        table.listMission.push_back(std::move(m));
    }
    return table;
}

DataDecoRoom LoadDecor(const std::string& path, References& refs) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    // An exact count again: the file can change what a room holds, but not how many rooms there
    // are.
    const nlohmann::json& rooms = top.List("listItemDeco", kDecorRoomCount, kDecorRoomCount);
    top.CheckNoOtherFields();

    DataDecoRoom table;
    // Collects the variant ids of all rooms, so an id is unique across the whole table: id 4 in
    // room 0 rules out id 4 in room 3. The ids need not be in order or without gaps.
    std::vector<int> ids;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        JsonRecord r(path, RecordLabel("room", i, ""), rooms[i]);
        ItemRoom room;
        room.name = r.Local("name");
        // Kept apart because it also opens the label of each variant, so a fault in a variant
        // names its room as well.
        const std::string roomLabel = RecordLabel("room", i, room.name.en);
        r.Rename(roomLabel);
        const nlohmann::json& variants = r.List("listDeco", 1);
        r.CheckNoOtherFields();
        for (std::size_t v = 0; v < variants.size(); ++v) {
            JsonRecord vr(path, roomLabel + " " + RecordLabel("variant", v, ""), variants[v]);
            ItemDeco d;
            d.name = vr.Local("name");
            vr.Rename(roomLabel + " " + RecordLabel("variant", v, d.name.en));
            d.id = vr.Int("id", 0);
            if (std::find(ids.begin(), ids.end(), d.id) != ids.end()) {
                vr.Fail("id", "id " + std::to_string(d.id) + " is used by another variant");
            }
            ids.push_back(d.id);
            d.price = vr.Number("price", 0, 1e9);
            const std::string type = vr.Text("typeUnlock");
            const auto parsed = EnumFromName(Pelmore::DecoHouse::kTypeUnlockDecoRoomNames, type);
            if (!parsed)
                vr.Fail("typeUnlock", "expected Free, Gold, Gem or Ads, got " + Quoted(type));
            d.typeUnlock = *parsed;
            // An Ads price counts whole videos watched; zero would make the variant unbuyable.
            if (d.typeUnlock == TypeUnlockDecoRoom::Ads) {
                // Reads the price a second time just for the narrower range. The result is dropped
                // and d.price keeps the value read above. For an Ads variant a price of 3 passes,
                // while 0 and 101 fail.
                vr.Int("price", 1, 100);
            }
            d.obj.name = refs.Look(vr, "obj");
            d.icon.name = refs.Look(vr, "icon");
            d.levelUnlock = vr.Int("levelUnlock", 1, kMaxLevel);
            d.idleGem = vr.Number("idleGem", 0, 1000);
            vr.CheckNoOtherFields();
            room.listDeco.push_back(std::move(d));
        }
        table.listItemDeco.push_back(std::move(room));
    }
    return table;
}

std::vector<std::string> LoadCustomerNames(const std::string& path) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    const nlohmann::json& list = top.List("listnameCustomer", 1);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entries are plain texts and not objects, so they are read through top and not
        // through records of their own. An empty name is refused, because allowEmpty is left at
        // false.
        names.push_back(top.TextAt("listnameCustomer", list, i));
    }
    top.CheckNoOtherFields();
    return names;
}

void LoadConfig(const std::string& path, GameData& data) {
    const nlohmann::json root = ReadJsonFile(path);
    JsonRecord top(path, "", root);
    // Strictly above 0, so 0 itself is refused, unlike the lower bounds given to Number.
    data.default_Config_Time = top.NumberAbove("default_Config_Time", 0, 100);
    data.testDataa = top.Bool("testDataa");
    top.CheckNoOtherFields();
}

// Reads the farm: every working object with the plot that sells it. Products are named, not
// numbered, so a product added or moved in products.json cannot quietly change a recipe.
class FarmReader {
  public:
    // The products and looks in data must be loaded before Read is called. A reader serves one
    // Read: names_ is never cleared, so a second pass would find every name already taken.
    FarmReader(const std::string& path, const GameData& data) : path_(path), data_(data) {}

    // Reads the four lists in turn into one local result. For each object, Record checks and
    // enters its name and Plot does the same for its plot, so names stay unique across all four
    // lists. What concerns the farm as a whole, a tutorial field and the two required plots, is
    // checked once the lists concerned are complete.
    FarmContent Read() {
        const nlohmann::json root = ReadJsonFile(path_);
        JsonRecord top(path_, "", root);
        const nlohmann::json& fields = top.List("fields", 1);
        // Trees are the one list that can really be empty: the checks at the end ask for a
        // particular pen and a particular machine.
        const nlohmann::json& trees = top.List("trees");
        const nlohmann::json& pens = top.List("pens");
        const nlohmann::json& machines = top.List("machines");
        top.CheckNoOtherFields();

        FarmContent farm;
        int tutorials = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            JsonRecord r = Record("field", i, fields[i]);
            FarmField f;
            // Record has read the name already for its label and the uniqueness check, but it
            // hands back only the record, so the name is read again here.
            f.name = r.Text("name");
            f.plot = Plot(r);
            f.idProduct = Product(r, "product");
            f.position = r.Vec3("position");
            if (r.Has("tutorial")) f.tutorial = r.Bool("tutorial");
            r.CheckNoOtherFields();
            // The counter rises only for a tutorial field, so the first brings it to 1 and a
            // second one fails at 2. Whether there was none at all can be told only after the
            // loop.
            if (f.tutorial && ++tutorials > 1)
                r.Fail("tutorial", "another field is the tutorial's");
            farm.fields.push_back(std::move(f));
        }
        if (tutorials == 0) top.Fail("fields", "no field has \"tutorial\": true");
        for (std::size_t i = 0; i < trees.size(); ++i) {
            JsonRecord r = Record("tree", i, trees[i]);
            FarmTree t;
            t.name = r.Text("name");
            t.plot = Plot(r);
            t.idProduct = Product(r, "product");
            t.fruitCount = r.Int("fruitCount", 1, 12);
            t.position = r.Vec3("position");
            r.CheckNoOtherFields();
            farm.trees.push_back(std::move(t));
        }
        for (std::size_t i = 0; i < pens.size(); ++i) {
            JsonRecord r = Record("pen", i, pens[i]);
            FarmPen p;
            p.name = r.Text("name");
            p.plot = Plot(r);
            const std::string animal = r.Text("animal");
            const auto parsed = EnumFromName(kFarmAnimalNames, animal);
            if (!parsed) r.Fail("animal", "expected hen or cow, got " + Quoted(animal));
            p.animal = *parsed;
            p.animalCount = r.Int("animalCount", 1, 12);
            // Food is itself a product, so it goes through the same name lookup and is stored as
            // an id.
            p.idFood = Product(r, "food");
            p.foodNeed = r.Int("foodNeed", 1, kMaxQuantity);
            p.idProduct = Product(r, "product");
            p.position = r.Vec3("position");
            // A temporary is enough: Look returns a string of its own and nothing holds on to the
            // References object.
            p.look = References(data_).Look(r, "look");
            r.CheckNoOtherFields();
            farm.pens.push_back(std::move(p));
        }
        for (std::size_t i = 0; i < machines.size(); ++i) {
            JsonRecord r = Record("machine", i, machines[i]);
            FarmMachine m;
            m.name = r.Text("name");
            m.plot = Plot(r);
            m.position = r.Vec3("position");
            m.look = References(data_).Look(r, "look");
            const nlohmann::json& recipes = r.List("recipes", 1, kMaxMachineRecipes);
            // Can run before the recipes are read, because List has already marked the field as
            // known and each recipe is checked as its own record.
            r.CheckNoOtherFields();
            for (std::size_t k = 0; k < recipes.size(); ++k) {
                // Labels are built from the outside in, so a bad count is reported with its
                // machine, then its recipe, then its material.
                JsonRecord rr(path_, r.Label() + " " + RecordLabel("recipe", k, ""), recipes[k]);
                FarmRecipe recipe;
                recipe.idProduct = Product(rr, "product");
                const nlohmann::json& materials = rr.List("materials", 1, kMaxRecipeMaterials);
                rr.CheckNoOtherFields();
                for (std::size_t n = 0; n < materials.size(); ++n) {
                    JsonRecord mr(path_, rr.Label() + " " + RecordLabel("material", n, ""),
                                  materials[n]);
                    FarmMaterial material;
                    material.idProduct = Product(mr, "product");
                    material.count = mr.Int("count", 1, kMaxQuantity);
                    mr.CheckNoOtherFields();
                    recipe.materials.push_back(material);
                }
                m.recipes.push_back(std::move(recipe));
            }
            farm.machines.push_back(std::move(m));
        }
        // The tutorial's missions wait for these plots to be bought.
        if (!HasPlot(farm.pens, kPlotHenHouse))
            top.Fail("pens",
                     "no pen has the plot " + Quoted(kPlotHenHouse) + " the tutorial needs");
        // Only the machines are searched, so a field or tree whose plot had this name would not
        // meet the need.
        if (!HasPlot(farm.machines, kPlotBakery)) {
            top.Fail("machines",
                     "no machine has the plot " + Quoted(kPlotBakery) + " the tutorial needs");
        }
        return farm;
    }

  private:
    // A record labelled by kind, index and its "name", whose name no other object has.
    JsonRecord Record(std::string_view kind, std::size_t i, const nlohmann::json& value) {
        // The record refers to value, which lies inside root in Read, so it stays usable after it
        // is returned from here.
        JsonRecord r(path_, RecordLabel(kind, i, ""), value);
        const std::string name = r.Text("name");
        r.Rename(RecordLabel(kind, i, name));
        if (std::find(names_.begin(), names_.end(), name) != names_.end())
            r.Fail("name", "another object or plot of the farm has the same name");
        // Entered before Plot runs, so an object whose plot bears the object's own name is refused
        // as well.
        names_.push_back(name);
        return r;
    }

    // Reads plot, price and levelUnlock from the object's own record, as they are not nested in
    // the file. It also enters the plot's name in names_, so it may be called only once for each
    // object; a second call would meet its own entry.
    FarmPlot Plot(JsonRecord& r) {
        FarmPlot plot;
        plot.name = r.Text("plot");
        // The plot's name is its save key: two plots of one name would be bought together.
        if (std::find(names_.begin(), names_.end(), plot.name) != names_.end())
            r.Fail("plot", "another plot or object of the farm has the same name");
        names_.push_back(plot.name);
        plot.price = r.Number("price", 0, 1e9);
        plot.levelUnlock = r.Int("levelUnlock", 1, kMaxLevel);
        return plot;
    }

    // Turns a product name into its row in listProduct. The match is exact, so "corn" does not
    // find "Corn". No return follows the loop because Fail never comes back.
    int Product(JsonRecord& r, std::string_view field) {
        const std::string name = r.Text(field);
        const auto& products = data_.dataProduct.listProduct;
        for (std::size_t id = 0; id < products.size(); ++id) {
            // A product is named by its English name, which is unique among products.
            if (products[id].name.en == name) return static_cast<int>(id);
        }
        r.Fail(field, "no product named " + Quoted(name) + " in " + std::string(kProductsFile));
    }

    // A template because pens and machines are separate types that merely both have a plot with a
    // name.
    template <class T>
    static bool HasPlot(const std::vector<T>& list, std::string_view plot) {
        return std::any_of(list.begin(), list.end(),
                           [&](const T& t) { return t.plot.name == plot; });
    }

    std::string path_;
    const GameData& data_;
    // Object and plot names so far: scripts and the level-up camera find both by name.
    std::vector<std::string> names_;
};

// These looks are named by constants in the code and not by a table, so the checks in References
// would not notice one missing. It searches data.looks and therefore has to run after the new
// looks are stored there.
void CheckLooksUsedByTheGame(const std::string& path, const GameData& data) {
    for (std::string_view look : {kLookOrderHouse, kLookStorageHouse, kLookMainHouse, kLookChest}) {
        if (data.FindLook(look) == nullptr) {
            FailDataFile(path, "look " + Quoted(look) + " is used by the farm but missing");
        }
    }
    // The chest on the farm opens: it needs a lid and a box under it.
    const std::vector<LookPart>& chest = data.FindLook(kLookChest)->parts;
    const auto lids =
        std::count_if(chest.begin(), chest.end(), [](const LookPart& p) { return p.lid; });
    // With 5 parts, 1 to 4 of them may be lids: 0 leaves nothing to open, and 5 leaves no box. The
    // lookup of the chest cannot give null, as the loop above has already stopped on a missing
    // one.
    if (lids == 0 || lids == static_cast<long>(chest.size())) {
        FailDataFile(path, "look " + Quoted(kLookChest) +
                               " needs parts with \"lid\": true (the lid that opens) and parts "
                               "without (the box)");
    }
}

// These ids are constants in the code too. As LoadLanguage keeps each id equal to its row,
// comparing an id with the number of rows is enough to know that the text exists.
void CheckTextsUsedByTheGame(const std::string& path, const ExcelLanguage& language) {
    for (int id : {kTextOrderNotReady, kTextNotEnoughGems, kTextNextOrderIn, kTextProgressNotSaved,
                   kTextProgressSavedAgain, kTextSaveDamagedNewGame, kTextSaveDamagedOffer,
                   kTextSaveLastGoodCopy, kTextSavePlayOn, kTextSaveNewFarm, kTextSaveUnderstood}) {
        if (static_cast<std::size_t>(id) >= language.data.size()) {
            FailDataFile(path, "text " + std::to_string(id) +
                                   " is used by the game but missing (the table has texts 0.." +
                                   std::to_string(language.data.size() - 1) + ")");
        }
    }
}

// True when text is well-formed UTF-8 (so a file saved in another encoding is caught).
bool IsUtf8(std::string_view text) {
    // Each pass takes one character: its first byte tells how many bytes follow, and each of those
    // must have the bit pattern 10xxxxxx. For the bytes C3 A9, C3 asks for one more byte, A9 has
    // the right pattern, and i moves on by 2.
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            // C0 and C1 are kept out of this branch: they could only spell an ASCII character in
            // two bytes, which UTF-8 forbids.
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            // First bytes above F4 are left out because they would lead past U+10FFFF, the last
            // Unicode code point.
            extra = 3;
        } else {
            // Reached by a continuation byte with no first byte before it, and by C0, C1 and F5 to
            // FF.
            return false;
        }
        // i + extra is the index of the last byte the character needs. Testing it first keeps the
        // loop below from reading past the end when a character is cut off.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

// Walks the text line by line, cuts each line at its "=" signs and accepts it only with exactly
// four non-empty fields and a new key. There is no way to escape "=", so a text cannot contain
// one. The first fault throws a DataError with the line number and, if there is one, the key; no
// partial list is returned.
std::vector<KeyedText> ParseKeyedTexts(std::string_view text, const std::string& fileName) {
    std::vector<KeyedText> lines;
    // Runs parallel to lines: lineNumbers[k] is where lines[k] stood in the file. Skipped empty
    // lines make the two differ, so k alone would not do for a message.
    std::vector<std::size_t> lineNumbers;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // Since start becomes end + 1, the loop ends once the last line is taken. "a\nb" has size 3:
    // start goes 0, 2, 4 and stops. A text that ends in a line feed gives one more, empty line,
    // which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Counted before empty lines are skipped, so the numbers match those an editor shows.
        ++lineNumber;
        start = end + 1;
        if (line.empty()) continue;  // the final line feed, or a spacer line
        const std::string where = fileName + ": line " + std::to_string(lineNumber);
        // With Windows line ends the carriage return would otherwise stay, unseen, at the end of
        // the Vietnamese text.
        if (line.find('\r') != std::string_view::npos) {
            throw DataError(where + ": carriage return found; lines end with a line feed only");
        }
        if (!IsUtf8(line)) throw DataError(where + ": not valid UTF-8");
        std::vector<std::string> fields;
        std::size_t fieldStart = 0;
        // What remains after the last "=" is a field too, so three signs give four fields. A line
        // without any sign still gives one, which is why fields[0] can be used below without a
        // check.
        while (true) {
            const std::size_t eq = line.find('=', fieldStart);
            if (eq == std::string_view::npos) {
                fields.emplace_back(line.substr(fieldStart));
                break;
            }
            fields.emplace_back(line.substr(fieldStart, eq - fieldStart));
            fieldStart = eq + 1;
        }
        const std::string label =
            fields[0].empty() ? where : where + " (" + Quoted(fields[0]) + ")";
        // Fewer fields leave a language without its text; more mean an "=" slipped into a text.
        static const char* const kFieldNames[] = {"key", "Chinese", "English", "Vietnamese"};
        // The number of fields is also the index of the first missing name: with only the key and
        // the Chinese text present the size is 2, and the message names English.
        if (fields.size() < 4) {
            throw DataError(label + ": the " + kFieldNames[fields.size()] +
                            " text is missing; expected key=Chinese=English=Vietnamese");
        }
        if (fields.size() > 4) {
            throw DataError(label + ": has " + std::to_string(fields.size()) +
                            " fields, expected key=Chinese=English=Vietnamese");
        }
        // Catches what the count lets through: "k==b=c" has four fields, but its Chinese text is
        // empty.
        for (int k = 0; k < 4; ++k) {
            if (fields[k].empty()) {
                throw DataError(label + ": field \"" + kFieldNames[k] + "\": must not be empty");
            }
        }
        // Keys are compared exactly, against all earlier lines. The message is placed on the later
        // line and gives the number of the earlier one.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (lines[k].key == fields[0]) {
                throw DataError(label + ": field \"key\": already used on line " +
                                std::to_string(lineNumbers[k]));
            }
        }
        lines.push_back(KeyedText{fields[0], fields[1], fields[2], fields[3]});
        lineNumbers.push_back(lineNumber);
    }
    // An empty file, or one with nothing but empty lines, ends here.
    if (lines.empty()) throw DataError(fileName + ": no texts");
    return lines;
}

namespace {

// Picks the loader by the bare file name, while path is what gets opened and named in messages.
// Most loaders return a finished table that is then assigned, so loading a file again replaces its
// old content. The looks, texts and products that a file points to must be in data beforehand.
void LoadDataFileUnguarded(std::string_view fileName, const std::string& path, GameData& data) {
    References refs(data);
    if (fileName == kLooksFile) {
        data.looks = LoadLooks(path);
        CheckLooksUsedByTheGame(path, data);
    } else if (fileName == kLanguageFile) {
        data.language = LoadLanguage(path);
        CheckTextsUsedByTheGame(path, data.language);
    } else if (fileName == kProductsFile) {
        data.dataProduct = LoadProducts(path, refs);
    } else if (fileName == kLevelsFile) {
        data.dataLevelUp = LoadLevels(path, refs);
    } else if (fileName == kOrdersFile) {
        data.dataOders.clear();
        data.dataOders2.clear();
        LoadOrders(path, data);
    } else if (fileName == kMissionsFile) {
        data.dataMission = LoadMissions(path, refs);
    } else if (fileName == kDecorFile) {
        data.DataDeco = LoadDecor(path, refs);
    } else if (fileName == kCustomersFile) {
        data.listnameCustomer = LoadCustomerNames(path);
    } else if (fileName == kConfigFile) {
        LoadConfig(path, data);
    } else if (fileName == kKeyedTextFile) {
        // The one file that is not JSON, so its raw text is read and split by hand.
        data.keyedTexts = ParseKeyedTexts(ReadDataFileText(path), path);
    } else if (fileName == kFarmFile) {
        data.farm = FarmReader(path, data).Read();
    } else {
        FailDataFile(path, "\"" + std::string(fileName) + "\" is not one of the game's data files");
    }
}

}  // namespace

// Only the JSON library's exceptions are caught here. A DataError from the readers passes through
// unchanged, as it already carries its message.
void LoadDataFile(std::string_view fileName, const std::string& path, GameData& data) {
    try {
        LoadDataFileUnguarded(fileName, path, data);
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's other faults, such as a number beyond the double range ("1e400"),
        // are bad data too: they must end in the same message, not escape as a crash.
        std::string reason = e.what();
        // The library opens its messages with a tag such as "[json.exception.out_of_range.406] ",
        // and the cut keeps what follows "] ". Without the second test a missing "] " would make
        // npos + 2 wrap around to 1 and cut off the first character.
        if (reason.rfind("[json.exception.", 0) == 0 && reason.find("] ") != std::string::npos) {
            reason = reason.substr(reason.find("] ") + 2);
        }
        FailDataFile(path, "malformed JSON: " + reason);
    }
}

// Returns complete data or throws: the first file that fails ends the load, and the files after it
// are not looked at.
GameData LoadGameData(const std::string& dataDir) {
    GameData data;
    // Looks and texts first: the other tables point into them (and the farm into the products).
    for (std::string_view file :
         {kLooksFile, kLanguageFile, kProductsFile, kLevelsFile, kOrdersFile, kMissionsFile,
          kDecorFile, kCustomersFile, kConfigFile, kKeyedTextFile, kFarmFile}) {
        LoadDataFile(file, JoinPath(dataDir, file), data);
    }
    return data;
}

}  // namespace kestra
