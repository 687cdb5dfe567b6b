// Field-by-field reading of JSON data records, with errors that name file, record and field.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/data_tables.h"

namespace kestra {

// Deepest nesting of lists and objects a data file may use; the shipped files need five levels.
// Deeper input would only be a broken or hostile file, and it would exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

// Messages quote at most this many characters of a text from a file (then "...").
inline constexpr std::size_t kMaxQuoted = 48;

// The first kMaxQuoted characters of text, cut on a whole UTF-8 character, "..." when cut.
std::string Excerpt(std::string_view text);
// Excerpt(text) between double quotes, as messages quote names.
std::string Quoted(std::string_view text);

// A short printable form of a JSON value for error messages ("abc" stays quoted, long values cut).
std::string DescribeJson(const nlohmann::json& value);

// Throws DataError "file: what".
[[noreturn]] void FailDataFile(const std::string& file, const std::string& what);

// Reads and parses a whole JSON file; a missing file, bad JSON, nesting beyond kMaxJsonDepth or
// an object that holds a key twice is a DataError naming it.
nlohmann::json ReadJsonFile(const std::string& path);
// The same checks on text already read; `file` names it in messages.
nlohmann::json ParseJsonText(const std::string& text, const std::string& file);
// The whole file as it is on disk; a missing file or a folder is a DataError naming it.
std::string ReadDataFileText(const std::string& path);

// One JSON object read as a record. Every read marks the field as known, so that
// CheckNoOtherFields can catch misspelt field names (keys starting with "_" are notes).
class JsonRecord {
  public:
    // record is the label in messages, e.g. "product 3 (\"Corn\")"; empty for a file's top object.
    JsonRecord(std::string file, std::string record, const nlohmann::json& value);

    void Rename(std::string record) { record_ = std::move(record); }
    const std::string& File() const { return file_; }
    // The record's label, to label the records nested in it.
    const std::string& Label() const { return record_; }

    bool Has(std::string_view field) const;
    // The raw value of a field that must be present.
    const nlohmann::json& Field(std::string_view field);

    int Int(std::string_view field, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max());
    float Number(std::string_view field, double min = -1e30, double max = 1e30);
    // Like Number, but the value must lie strictly above `above`.
    float NumberAbove(std::string_view field, double above, double max = 1e30);
    std::string Text(std::string_view field, bool allowEmpty = false);
    bool Bool(std::string_view field);
    // An object of one non-empty text per language: {"zh": ..., "en": ..., "vi": ...}.
    LocalText Local(std::string_view field);
    // This record's own text in each language, from the fields named for them; a missing or
    // empty one fails naming the language.
    void LanguageTexts(std::string& zh, std::string& en, std::string& vi,
                       const char* english = kLanguageEnglish,
                       const char* vietnamese = kLanguageVietnamese);
    // A list of [minSize, maxSize] entries.
    const nlohmann::json& List(std::string_view field, std::size_t minSize = 0,
                               std::size_t maxSize = std::numeric_limits<std::size_t>::max());
    const nlohmann::json& Object(std::string_view field);
    LookColor Color(std::string_view field);
    LookVec3 Vec3(std::string_view field);

    // Entries of a list field, checked the same way; messages read field "name"[i].
    int IntAt(std::string_view field, const nlohmann::json& list, std::size_t i,
              int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max());
    float NumberAt(std::string_view field, const nlohmann::json& list, std::size_t i, double min,
                   double max);
    std::string TextAt(std::string_view field, const nlohmann::json& list, std::size_t i,
                       bool allowEmpty = false);

    void CheckNoOtherFields() const;

    [[noreturn]] void Fail(std::string_view field, const std::string& what) const;
    [[noreturn]] void FailAt(std::string_view field, std::size_t i, const std::string& what) const;
    // "file: record" (or just "file"), for messages about the record as a whole.
    std::string Where() const;

  private:
    std::string file_;
    std::string record_;
    const nlohmann::json& value_;
    std::vector<std::string> read_;
};

// "record 3 (\"name\")" as used in every message.
std::string RecordLabel(std::string_view kind, std::size_t index, std::string_view name);

}  // namespace kestra
