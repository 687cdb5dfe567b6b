// kestra-farm on a copy of the shipped data with one file broken: it must stop with exit code 2
// and a message naming the file, the record and the field, and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_process.h"

namespace kestra::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Breaker = std::function<void(const fs::path& dataDir)>;

// One row of the table behind the parameterised test. The struct holds no open file and no path of
// the copy, because rows are built before the copy exists; the folder is handed to breakIt only
// when the test runs.
struct BadDataCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores. The test body also reads it: a name starting with "looks_used" skips
    // the check for the broken file's path.
    std::string name;
    // Must exist in the shipped data, which the test asserts before breaking it. Its full path in
    // the copy is also expected on stderr.
    std::string file;  // relative to the data folder
    Breaker breakIt;
    // Every one of these must appear in the message on stderr.
    std::vector<std::string> mustName;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct as raw bytes instead of the case's name.
void PrintTo(const BadDataCase& c, std::ostream* os) {
    *os << c.name;
}

// Edits a JSON file of the copy in place.
Breaker EditJson(const std::string& file, std::function<void(json&)> edit) {
    // Captures by value: the breaker is stored in a case and called long after EditJson has
    // returned, so references to its arguments would dangle.
    return [file, edit](const fs::path& dir) {
        json doc = json::parse(ReadFile(dir / file));
        // The edit works through a reference on the parsed document. Erasing an absent key does
        // nothing and operator[] on an absent key adds one, so a key spelled differently from the
        // shipped file leaves the record unbroken and the test fails on the exit code.
        edit(doc);
        // The whole file is written anew with the library's own layout and key order, so line
        // numbers no longer match the shipped file. Cases built this way therefore expect record
        // and field names, not lines.
        WriteFile(dir / file, doc.dump(2));
    };
}

// Sets a field to a number no double holds, which JSON's grammar allows.
Breaker HugeNumber(const std::string& file, std::function<json&(json&)> field) {
    // A json value cannot hold the number, so it has to enter as text after the dump. A marker
    // string holds the place until then.
    return [file, field](const fs::path& dir) {
        json doc = json::parse(ReadFile(dir / file));
        field(doc) = "@huge@";
        std::string text = doc.dump(2);
        // The marker is replaced together with its quotes, 6 characters plus 2, so "price":
        // "@huge@" becomes "price": 1e400, a bare number. The largest double is about 1.8e308.
        // Only the first match is replaced, and a marker that is not found makes replace throw.
        text.replace(text.find("\"@huge@\""), 8, "1e400");
        WriteFile(dir / file, text);
    };
}

// Only wraps the path; the file goes when the breaker is called on the copy.
Breaker Remove(const std::string& file) {
    return [file](const fs::path& dir) { fs::remove(dir / file); };
}

// Cuts the file in the middle of its text: a typical half-written or badly merged file.
Breaker Truncate(const std::string& file) {
    return [file](const fs::path& dir) {
        const std::string text = ReadFile(dir / file);
        // The cut counts bytes, not characters or lines: 1001 bytes leave the first 500. The
        // closing brace of the root object goes with the second half, so what is left cannot
        // parse.
        WriteFile(dir / file, text.substr(0, text.size() / 2));
    };
}

// Replaces the content without reading it first, so it also serves the keyed text file, which is
// not JSON, and JSON that a json value could not represent.
Breaker WriteText(const std::string& file, const std::string& text) {
    return [file, text](const fs::path& dir) { WriteFile(dir / file, text); };
}

// Puts raw JSON text in place of one value of a file (JSON the library would not write itself:
// nesting beyond any use, a key twice, a token that runs on and on).
Breaker RawJson(const std::string& file, std::function<json&(json&)> field, std::string raw) {
    // Same marker method as HugeNumber, but the inserted text is free. It need not be a single
    // value: it may close the value and go on with further keys of the same object.
    return [file, field, raw](const fs::path& dir) {
        json doc = json::parse(ReadFile(dir / file));
        field(doc) = "@raw@";
        std::string text = doc.dump(2);
        // The 7 characters are the marker's 5 and its two quotes. Leaving the quotes in would turn
        // the raw text into the content of a string.
        text.replace(text.find("\"@raw@\""), 7, raw);
        WriteFile(dir / file, text);
    };
}

// Nested(3) gives "[[[]]]": balanced and valid JSON, so the depth is its only fault. The depth
// must not be negative, as the cast would turn it into a huge length.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

// Spells a field the way the messages do: Field("price") gives field "price". The closing quote
// keeps a longer name with the same beginning from matching. For an entry of a list the callers
// append the position, as in field "UINew"[0].
std::string Field(const std::string& name) {
    return "field \"" + name + "\"";
}

// Builds the table: three general faults for each of the ten JSON files, then faults that fit one
// file's records, then the keyed text file. Nothing here touches the disk, since the breakers are
// only stored. Positions in the edits count from 0, and the expected messages count the same way.
std::vector<BadDataCase> Cases() {
    std::vector<BadDataCase> cases;
    const std::vector<std::string> jsonFiles = {
        "products.json",  "levels.json",   "orders.json", "missions.json", "decor.json",
        "customers.json", "language.json", "looks.json",  "config.json",   "farm.json"};
    for (const std::string& f : jsonFiles) {
        // "products.json" gives "products". The dot has to go because it is not allowed in a test
        // name.
        const std::string stem = f.substr(0, f.find('.'));
        cases.push_back({stem + "_missing_file", f, Remove(f), {f, "cannot open the file"}});
        cases.push_back({stem + "_bad_json", f, Truncate(f), {f, "malformed JSON at line"}});
        // The text is well-formed JSON with the wrong root, so it gets past the parser and has to
        // be caught by the check of the root's type.
        cases.push_back(
            {stem + "_not_an_object", f, WriteText(f, "[1, 2, 3]"), {f, "expected an object"}});
    }

    // --- products ---
    cases.push_back({"products_missing_field",
                     "products.json",
                     EditJson("products.json", [](json& d) { d["listProduct"][3].erase("price"); }),
                     {"products.json", "product 3 (\"", Field("price"), "missing"}});
    cases.push_back(
        {"products_wrong_type",
         "products.json",
         EditJson("products.json", [](json& d) { d["listProduct"][2]["timeProduce"] = "fast"; }),
         {"products.json", "product 2 (\"", Field("timeProduce"), "expected a number"}});
    // The value has the right type, and its fault shows only when it is looked up in looks.json.
    // The message must still point at the product that holds the name.
    cases.push_back(
        {"products_unknown_look",
         "products.json",
         EditJson("products.json", [](json& d) { d["listProduct"][4]["icon"] = "no_such_look"; }),
         {"products.json", "product 4 (\"", Field("icon"), "no look named \"no_such_look\""}});
    cases.push_back(
        {"products_unknown_text",
         "products.json",
         EditJson("products.json", [](json& d) { d["listProduct"][5]["idLanguage"] = 99999; }),
         {"products.json", "product 5 (\"", Field("idLanguage"), "text 99999"}});
    cases.push_back({"products_too_few_for_the_game",
                     "products.json",
                     EditJson("products.json",
                              [](json& d) {
                                  // A reference, so that the erase changes the document and not a
                                  // copy of the list.
                                  auto& list = d["listProduct"];
                                  // Keeps positions 0 to 9. Product 10 is then the first one gone,
                                  // and a list that reaches it needs 10 + 1 = 11 entries, the
                                  // number the message must give. The shipped list must hold at
                                  // least 10 entries for begin() + 10 to be valid.
                                  list.erase(list.begin() + 10,
                                             list.end());  // the game names product 10
                              }),
                     {"products.json", Field("listProduct"), "needs at least 11 entries"}});
    cases.push_back({"products_empty",
                     "products.json",
                     EditJson("products.json", [](json& d) { d["listProduct"] = json::array(); }),
                     {"products.json", Field("listProduct"), "the list is empty"}});

    // --- farm ---
    cases.push_back({"farm_missing_field",
                     "farm.json",
                     EditJson("farm.json", [](json& d) { d["trees"][1].erase("levelUnlock"); }),
                     {"farm.json", "tree 1 (\"OrangeTree\")", Field("levelUnlock"), "missing"}});
    // Farm data refers to products by name, so this message names two files: farm.json, where the
    // fault is, and products.json, where the name was looked for. The record is given as a path
    // through three nested lists.
    cases.push_back({"farm_unknown_product",
                     "farm.json",
                     EditJson("farm.json",
                              [](json& d) {
                                  d["machines"][2]["recipes"][0]["materials"][0]["product"] =
                                      "Kiwi";
                              }),
                     {"farm.json", "machine 2 (\"Juicer\") recipe 0 material 0", Field("product"),
                      "no product named \"Kiwi\" in products.json"}});
    // The new value is a plot name already taken elsewhere in the farm, so pen 1 is well formed by
    // itself and only the comparison with the other plots finds the clash.
    cases.push_back({"farm_duplicate_plot_name",
                     "farm.json",
                     EditJson("farm.json", [](json& d) { d["pens"][1]["plot"] = "Field_Corn"; }),
                     {"farm.json", "pen 1 (\"CowPen\")", Field("plot"), "same name"}});
    // The position and the name differ by one: fields[3] is the one called "Field_4". The message
    // has to give both the lowest price allowed and the value it read.
    cases.push_back(
        {"farm_negative_price",
         "farm.json",
         EditJson("farm.json", [](json& d) { d["fields"][3]["price"] = -1800; }),
         {"farm.json", "field 3 (\"Field_4\")", Field("price"), "must be at least 0, got -1800"}});

    // A machine's building is a look: one that is not there stops the game at the machine.
    cases.push_back({"farm_machine_look_missing",
                     "farm.json",
                     EditJson("farm.json", [](json& d) { d["machines"][1]["look"] = "windmill"; }),
                     {"farm.json", "machine 1 (\"Dairy\")", Field("look"),
                      "no look named \"windmill\" in looks.json"}});

    // --- levels ---
    cases.push_back({"levels_missing_field",
                     "levels.json",
                     EditJson("levels.json", [](json& d) { d["dataLevelUp"][2].erase("expNeed"); }),
                     {"levels.json", "level 2", Field("expNeed"), "missing"}});
    cases.push_back(
        {"levels_wrong_type",
         "levels.json",
         EditJson("levels.json", [](json& d) { d["dataLevelUp"][3]["rewardGold"] = "lots"; }),
         {"levels.json", "level 3", Field("rewardGold"), "expected a whole number"}});
    // The fault is in one entry of a list inside the record, so the message must add the entry's
    // position to the field's name.
    cases.push_back(
        {"levels_unknown_look",
         "levels.json",
         EditJson("levels.json", [](json& d) { d["dataLevelUp"][2]["UINew"][0] = "nope"; }),
         {"levels.json", "level 2", Field("UINew") + "[0]", "no look named \"nope\""}});
    cases.push_back(
        {"levels_unknown_text",
         "levels.json",
         EditJson("levels.json", [](json& d) { d["dataLevelUp"][2]["idName"][0] = 99999; }),
         {"levels.json", "level 2", Field("idName") + "[0]", "text 99999"}});
    cases.push_back({"levels_empty",
                     "levels.json",
                     EditJson("levels.json", [](json& d) { d["dataLevelUp"] = json::array(); }),
                     {"levels.json", Field("dataLevelUp"), "the list is empty"}});

    // --- orders ---
    cases.push_back({"orders_missing_field",
                     "orders.json",
                     EditJson("orders.json", [](json& d) { d["dataOders"][1].erase("CountOder"); }),
                     {"orders.json", "order row 1", Field("CountOder"), "missing"}});
    cases.push_back(
        {"orders_wrong_type",
         "orders.json",
         EditJson("orders.json", [](json& d) { d["dataOders"][2]["percentProduct"] = "all"; }),
         {"orders.json", "order row 2", Field("percentProduct"), "expected a list"}});
    // 1.5 is a valid number, so a check for "a number" would let it through; this field has to ask
    // for a whole one. Records of dataOders2 are called "order position", those of dataOders
    // "order row".
    cases.push_back(
        {"orders_fraction_where_a_count_goes",
         "orders.json",
         EditJson("orders.json", [](json& d) { d["dataOders2"][0]["Mutiplier"] = 1.5; }),
         {"orders.json", "order position 0", Field("Mutiplier"), "expected a whole number"}});
    cases.push_back({"orders_empty",
                     "orders.json",
                     EditJson("orders.json", [](json& d) { d["dataOders"] = json::array(); }),
                     {"orders.json", Field("dataOders"), "the list is empty"}});

    // --- missions ---
    cases.push_back(
        {"missions_missing_field",
         "missions.json",
         EditJson("missions.json", [](json& d) { d["listMission"][4].erase("reward"); }),
         {"missions.json", "mission 4 (\"", Field("reward"), "missing"}});
    cases.push_back(
        {"missions_wrong_type",
         "missions.json",
         EditJson("missions.json", [](json& d) { d["listMission"][1]["CountNeed"] = "six"; }),
         {"missions.json", "mission 1 (\"", Field("CountNeed"), "expected a whole number"}});
    cases.push_back(
        {"missions_unknown_look",
         "missions.json",
         EditJson("missions.json", [](json& d) { d["listMission"][0]["icon"] = "nope"; }),
         {"missions.json", "mission 0 (\"", Field("icon"), "no look named \"nope\""}});
    // A negative id must be reported as an unknown text like any other, and not reach a list as a
    // position.
    cases.push_back(
        {"missions_unknown_text",
         "missions.json",
         EditJson("missions.json", [](json& d) { d["listMission"][2]["idLanguage"] = -1; }),
         {"missions.json", "mission 2 (\"", Field("idLanguage"), "text -1"}});
    cases.push_back({"missions_empty",
                     "missions.json",
                     EditJson("missions.json", [](json& d) { d["listMission"] = json::array(); }),
                     {"missions.json", Field("listMission"), "the list is empty"}});

    // --- decor ---
    cases.push_back({"decor_missing_field",
                     "decor.json",
                     EditJson("decor.json",
                              [](json& d) { d["listItemDeco"][1]["listDeco"][0].erase("price"); }),
                     {"decor.json", "room 1 (\"", "variant 0 (\"", Field("price"), "missing"}});
    // Room and variant are expected as separate fragments, each ending at the opening quote, so
    // the case does not depend on the names the shipped file puts between them.
    cases.push_back(
        {"decor_wrong_type",
         "decor.json",
         EditJson("decor.json",
                  [](json& d) { d["listItemDeco"][0]["listDeco"][1]["idleGem"] = "many"; }),
         {"decor.json", "room 0 (\"", "variant 1 (\"", Field("idleGem"), "expected a number"}});
    cases.push_back(
        {"decor_unknown_look",
         "decor.json",
         EditJson("decor.json",
                  [](json& d) { d["listItemDeco"][2]["listDeco"][0]["obj"] = "nope"; }),
         {"decor.json", "room 2 (\"", "variant 0 (\"", Field("obj"), "no look named \"nope\""}});
    // Here a single room loses its variants while the list of rooms stays filled, so the message
    // must name the room. The next case empties the outer list, where there is no record to name.
    cases.push_back(
        {"decor_empty_room",
         "decor.json",
         EditJson("decor.json", [](json& d) { d["listItemDeco"][3]["listDeco"] = json::array(); }),
         {"decor.json", "room 3 (\"", Field("listDeco"), "the list is empty"}});
    cases.push_back({"decor_empty",
                     "decor.json",
                     EditJson("decor.json", [](json& d) { d["listItemDeco"] = json::array(); }),
                     {"decor.json", Field("listItemDeco"), "the list is empty"}});

    // --- customers ---
    cases.push_back({"customers_missing_field",
                     "customers.json",
                     EditJson("customers.json", [](json& d) { d.erase("listnameCustomer"); }),
                     {"customers.json", Field("listnameCustomer"), "missing"}});
    // The entries are plain texts without a record around them, so the position behind the field's
    // name is all that locates the fault.
    cases.push_back({"customers_wrong_type",
                     "customers.json",
                     EditJson("customers.json", [](json& d) { d["listnameCustomer"][3] = 7; }),
                     {"customers.json", Field("listnameCustomer") + "[3]", "expected a text"}});
    cases.push_back(
        {"customers_empty",
         "customers.json",
         EditJson("customers.json", [](json& d) { d["listnameCustomer"] = json::array(); }),
         {"customers.json", Field("listnameCustomer"), "the list is empty"}});

    // --- language ---
    cases.push_back({"language_missing_field",
                     "language.json",
                     EditJson("language.json", [](json& d) { d["data"][5].erase("eng"); }),
                     {"language.json", "text 5", Field("eng"), "missing"}});
    cases.push_back({"language_wrong_type",
                     "language.json",
                     EditJson("language.json", [](json& d) { d["data"][6]["vni"] = 3; }),
                     {"language.json", "text 6", Field("vni"), "expected a text"}});
    // Keeps rows 0 to 39. The file is still well formed and each remaining row is complete; what
    // fails is the need for text 52, which was among the rows cut off.
    cases.push_back(
        {"language_without_texts_the_game_uses",
         "language.json",
         EditJson("language.json",
                  [](json& d) { d["data"].erase(d["data"].begin() + 40, d["data"].end()); }),
         {"language.json", "text 52", "used by the game"}});
    cases.push_back({"language_empty",
                     "language.json",
                     EditJson("language.json", [](json& d) { d["data"] = json::array(); }),
                     {"language.json", Field("data"), "the list is empty"}});

    // --- looks ---
    cases.push_back(
        {"looks_missing_field",
         "looks.json",
         EditJson("looks.json", [](json& d) { d["looks"][0]["parts"][1].erase("shape"); }),
         {"looks.json", "look 0 (\"", "part 1", Field("shape"), "missing"}});
    cases.push_back(
        {"looks_wrong_type",
         "looks.json",
         EditJson("looks.json", [](json& d) { d["looks"][1]["parts"][0]["color"] = 5; }),
         {"looks.json", "look 1 (\"", "part 0", Field("color"), "expected a colour"}});
    // A look the products still use is gone: the message points at the product that uses it.
    cases.push_back({"looks_used_look_removed",
                     "looks.json",
                     EditJson("looks.json",
                              [](json& d) {
                                  // The look is searched by name, so the case does not depend on
                                  // its place in the list.
                                  auto& looks = d["looks"];
                                  for (auto it = looks.begin(); it != looks.end(); ++it) {
                                      if ((*it)["name"] == "wheat") {
                                          // Erasing invalidates the iterator, so the loop must end
                                          // here and not advance it.
                                          looks.erase(it);
                                          break;
                                      }
                                  }
                              }),
                     {"products.json", "product 0 (\"", Field("obj"), "no look named \"wheat\""}});
    cases.push_back({"looks_empty",
                     "looks.json",
                     EditJson("looks.json", [](json& d) { d["looks"] = json::array(); }),
                     {"looks.json", Field("looks"), "the list is empty"}});

    // --- config ---
    cases.push_back({"config_missing_field",
                     "config.json",
                     EditJson("config.json", [](json& d) { d.erase("default_Config_Time"); }),
                     {"config.json", Field("default_Config_Time"), "missing"}});
    cases.push_back({"config_wrong_type",
                     "config.json",
                     EditJson("config.json", [](json& d) { d["testDataa"] = "no"; }),
                     {"config.json", Field("testDataa"), "expected true or false"}});
    // An empty object passes the check of the root's type. Other fields are gone too, but just one
    // message is allowed, and it must be about default_Config_Time.
    cases.push_back({"config_empty",
                     "config.json",
                     WriteText("config.json", "{}"),
                     {"config.json", Field("default_Config_Time"), "missing"}});

    // Found by fuzzing: the JSON library's number overflow escaped the loader as a crash.
    cases.push_back(
        {"config_number_beyond_double",
         "config.json",
         HugeNumber("config.json", [](json& d) -> json& { return d["default_Config_Time"]; }),
         {"config.json", "malformed JSON", "number overflow"}});
    // The same overflow inside a record. Parsing fails before there are any records, so the
    // expected message names the file and the parser's cause but no product.
    cases.push_back(
        {"products_number_beyond_double",
         "products.json",
         HugeNumber("products.json", [](json& d) -> json& { return d["listProduct"][1]["price"]; }),
         {"products.json", "malformed JSON", "number overflow"}});

    // Nesting as deep as the stack allows or more: the loader used to crash describing it.
    cases.push_back(
        {"products_nested_100000_deep",
         "products.json",
         RawJson(
             "products.json", [](json& d) -> json& { return d["listProduct"][1]["price"]; },
             Nested(100000)),
         {"products.json", "nest deeper than 64 levels at line "}});
    // The key "_deep" is added by the edit, so the limit must hold even for a part of the file
    // that is not a known field. The 65 brackets alone are one more than the 64 allowed, whether
    // or not the root object is counted.
    cases.push_back({"orders_nested_as_notes",
                     "orders.json",
                     RawJson(
                         "orders.json", [](json& d) -> json& { return d["_deep"]; }, Nested(65)),
                     {"orders.json", "nest deeper than 64 levels"}});
    // A key twice: the library would keep one value and drop the other without a word.
    cases.push_back(
        {"products_key_twice",
         "products.json",
         RawJson(
             "products.json", [](json& d) -> json& { return d["listProduct"][3]["exp"]; },
             "1, \"price\": 2"),
         {"products.json", "listProduct[3]: ", "the key \"price\" appears twice"}});
    // The same fault at the root, where there is no path to put before the key. The text is
    // written by hand because a json object holds a key only once and could not be dumped like
    // this.
    cases.push_back({"config_key_twice",
                     "config.json",
                     WriteText("config.json",
                               "{\"default_Config_Time\": 1, \"testDataa\": "
                               "false, \"default_Config_Time\": 2}"),
                     {"config.json", "the key \"default_Config_Time\" appears twice"}});
    // The later product is the one at fault, and the message names the earlier one it collides
    // with.
    cases.push_back(
        {"products_same_name_twice",
         "products.json",
         EditJson("products.json",
                  [](json& d) { d["listProduct"][5]["name"] = d["listProduct"][4]["name"]; }),
         {"products.json", "product 5 (\"", Field("name"), "product 4 has the same name"}});
    // Long texts in the file are quoted short (the suite checks the length of every message).
    cases.push_back(
        {"products_endless_token",
         "products.json",
         WriteText("products.json", "{\"listProduct\": [\"" + std::string(200000, 'e') + "\n]}"),
         {"products.json", "malformed JSON at line 1", "last read: '\"eeee"}});
    cases.push_back(
        {"products_endless_name",
         "products.json",
         EditJson("products.json",
                  [](json& d) {
                      // The long name is not the fault. It is there because the message uses the
                      // name as the record's label and has to shorten it, which the expected
                      // "...\")" shows.
                      d["listProduct"][2]["name"]["en"] = std::string(100000, 'n');
                      // This is the fault that brings the label into a message.
                      d["listProduct"][2]["icon"] = "no_such_look";
                  }),
         {"products.json", "product 2 (\"nnnn", "...\")", "no look named \"no_such_look\""}});
    cases.push_back({"lang_endless_key",
                     "My/lang.txt",
                     WriteText("My/lang.txt", "a=甲=A=Ă\n" + std::string(100000, 'k') + "=乙\n"),
                     {"lang.txt", "line 2 (\"kkkk", "...\")", "expected key=Chinese=English"}});

    // --- the keyed text resource ---
    const std::string lang = "My/lang.txt";
    cases.push_back(
        {"lang_missing_file", lang, Remove(lang), {"lang.txt", "cannot open the file"}});
    // Row b stops after the Chinese text, so the first language not found is English. With
    // "b=乙=B", in the next case, it is Vietnamese.
    cases.push_back({"lang_bad_line",
                     lang,
                     WriteText(lang, "a=甲=A=Ă\nb=乙\n"),
                     {"lang.txt", "line 2 (\"b\")", "the English text is missing"}});
    // A text row without one of the three languages names the row and the language.
    cases.push_back({"lang_missing_language",
                     lang,
                     WriteText(lang, "a=甲=A=Ă\nb=乙=B\n"),
                     {"lang.txt", "line 2 (\"b\")", "the Vietnamese text is missing"}});
    cases.push_back({"language_row_missing_language",
                     "language.json",
                     EditJson("language.json", [](json& d) { d["data"][52].erase("zh"); }),
                     {"language.json", "text 52", Field("zh"), "the Chinese text is needed"}});
    // The name of a product is an object with one text per language. The message must give both
    // levels, the field "name" and the key "en" inside it.
    cases.push_back(
        {"products_name_missing_language",
         "products.json",
         EditJson("products.json", [](json& d) { d["listProduct"][3]["name"].erase("en"); }),
         {"products.json", "product 3", Field("name"), Field("en"), "the English text is needed"}});
    // Between the two equal signs of "c=丙==Ơ" the English text is present but empty. The row has
    // its four parts, so counting them is not enough to find this.
    cases.push_back({"lang_missing_field",
                     lang,
                     WriteText(lang, "a=甲=A=Ă\nb=乙=B=Ư\nc=丙==Ơ\n"),
                     {"lang.txt", "line 3 (\"c\")", "field \"English\"", "must not be empty"}});
    cases.push_back({"lang_key_twice",
                     lang,
                     WriteText(lang, "a=甲=A=Ă\na=乙=B=Ư\n"),
                     {"lang.txt", "line 2 (\"a\")", "field \"key\"", "already used on line 1"}});
    // The bytes 0xFF and 0xFE never occur in UTF-8. The hex escape ends at the equal sign; a
    // following letter from A to F would be read as part of it.
    cases.push_back({"lang_not_utf8",
                     lang,
                     WriteText(lang, "a=\xff\xfe=A=Ă\n"),
                     {"lang.txt", "line 1", "not valid UTF-8"}});
    cases.push_back({"lang_empty", lang, WriteText(lang, ""), {"lang.txt", "no texts"}});
    return cases;
}

// GoogleTest makes a new fixture for each test, so a file broken in one copy cannot affect another
// case. The TEST_F tests share the fixture but have no parameter and must not call GetParam.
class BadDataTest : public ::testing::TestWithParam<BadDataCase> {
  protected:
    // A copy of the shipped data in a scratch folder, and a fresh save beside it.
    void SetUp() override { fs::copy(KESTRA_DATA_DIR, dataDir(), fs::copy_options::recursive); }

    // The folder does not exist until SetUp copies the data there. The copy is recursive because
    // the keyed text file lies in a subfolder.
    fs::path dataDir() const { return tmp_.path() / "data"; }

    // Starts the game on whatever the copy holds at that moment, so a test has to break its file
    // before calling this.
    RunResult Run() {
        return RunFarm({"--headless", "--data", dataDir().string(), "--save", tmp_ / "save.db"});
    }

    TempDir tmp_;
};

// Proves the harness: the same copy, unbroken, starts and plays.
TEST_F(BadDataTest, UntouchedCopyStarts) {
    const RunResult r = Run();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << "\n" << r.err;
}

// The order matters: check that the file is there, break it, run the game once, then judge the
// exit code and stderr.
TEST_P(BadDataTest, StopsWithExitTwoAndNamesTheFault) {
    const BadDataCase& c = GetParam();
    // Has to come before the breaker, which may remove the file. It also catches a misspelled path
    // in the table, which would otherwise leave the shipped file whole.
    ASSERT_TRUE(fs::exists(dataDir() / c.file)) << c.file << " is not among the shipped data";
    c.breakIt(dataDir());

    const RunResult r = Run();
    // Stops the test here, since after a crash there is no exit code to compare and the message
    // may be incomplete.
    ASSERT_TRUE(r.exited) << "crashed: " << r.Describe() << "\n" << r.err;
    EXPECT_EQ(r.exitCode, 2) << r.err;
    for (const std::string& part : c.mustName) {
        // A plain search for each fragment: the order and the text between them are left open, so
        // the wording around them can change.
        EXPECT_NE(r.err.find(part), std::string::npos) << "stderr does not name " << part << ":\n"
                                                       << r.err;
    }
    // The full path of the broken file, so the message can be followed from a terminal.
    if (c.name.rfind("looks_used", 0) != 0) {
        // Not asked of the case that removes a used look: there looks.json is the file changed,
        // but the message points at products.json, whose product still uses the look.
        EXPECT_NE(r.err.find((dataDir() / c.file).string()), std::string::npos) << r.err;
    }
    // One message, not a cascade of follow-on faults.
    EXPECT_EQ(CountLinesWith(r.err, "bad game data"), 1) << r.err;
    // Short enough to read: the path and a brief excerpt of the file, never the file itself.
    EXPECT_LE(r.err.size(), 2 * dataDir().string().size() + 250) << r.err.substr(0, 2000);
}

// A script that is a folder reads as nothing; played, it would be an empty script that passes.
TEST_F(BadDataTest, ScriptThatIsAFolderIsRefused) {
    const fs::path folder = tmp_.path() / "scripts";
    fs::create_directory(folder);
    // No --data here: the fault is in the script argument, and the copied data plays no part.
    const RunResult r =
        RunFarm({"--headless", "--script", folder.string(), "--save", tmp_ / "s.db"});
    ASSERT_TRUE(r.exited) << r.Describe();
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(folder.string() + " is a folder, not a file"), std::string::npos) << r.err;
    // The save must not even be created, which shows that the refusal comes before the game opens
    // it.
    EXPECT_FALSE(fs::exists(tmp_ / "s.db")) << "the folder was played as a script";
}

// Cases() runs while the tests are being registered, before any SetUp. This is why a breaker
// receives its folder as an argument and does its file work only when called.
INSTANTIATE_TEST_SUITE_P(EveryDataFile, BadDataTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadDataCase>& info) {
                             // Names the tests after their cases instead of numbering them, so one
                             // can be picked with a filter such as *products_key_twice.
                             return info.param.name;
                         });

}  // namespace
}  // namespace kestra::e2e
