// Field-by-field reading of JSON data records, with errors that name file, record and field.
#include "core/data_json_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace kestra {

namespace {

std::string FieldLabel(std::string_view field) {
    return "field \"" + std::string(field) + "\"";
}

std::string FieldAtLabel(std::string_view field, std::size_t i) {
    return FieldLabel(field) + "[" + std::to_string(i) + "]";
}

// Nine significant digits keep the limits short in messages: 1e6 prints as "1000000" and 0.1 as
// "0.1".
std::string NumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// What the value is expected to be, as the message says it; empty when it fits.
std::string CheckInt(const nlohmann::json& v, int min, int max) {
    // The JSON type decides, not the value: 3 is accepted, while 3.0 is stored as a floating-point
    // number and refused.
    if (!v.is_number_integer()) return "expected a whole number, got " + DescribeJson(v);
    const std::string tooLarge =
        "must be at most " + std::to_string(max) + ", got " + DescribeJson(v);
    // Large unsigned values are compared as unsigned, because reading 18446744073709551615 as a
    // long long would give -1 and the wrong message. A negative max is tested first, since its
    // cast to unsigned would be huge; no unsigned value can fit under it.
    if (v.is_number_unsigned() &&
        (max < 0 || v.get<unsigned long long>() > static_cast<unsigned long long>(max))) {
        return tooLarge;
    }
    const long long n = v.get<long long>();
    if (n < min) return "must be at least " + std::to_string(min) + ", got " + DescribeJson(v);
    if (n > max) return tooLarge;
    return {};
}

std::string CheckNumber(const nlohmann::json& v, double min, double max) {
    if (!v.is_number()) return "expected a number, got " + DescribeJson(v);
    const double d = v.get<double>();
    // A NaN compares false with both limits, so it would pass the range checks below.
    if (!std::isfinite(d)) return "expected a number, got " + DescribeJson(v);
    if (d < min) return "must be at least " + NumberText(min) + ", got " + DescribeJson(v);
    if (d > max) return "must be at most " + NumberText(max) + ", got " + DescribeJson(v);
    return {};
}

std::string CheckText(const nlohmann::json& v, bool allowEmpty) {
    if (!v.is_string()) return "expected a text, got " + DescribeJson(v);
    if (!allowEmpty && v.get_ref<const std::string&>().empty()) return "must not be empty";
    return {};
}

// Returns 0 to 15 in either letter case, or -1 for a character that is no hex digit, which the
// caller must test before doing arithmetic.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Excerpt(std::string_view text) {
    if (text.size() <= kMaxQuoted) return std::string(text);
    // text[cut] is the first byte left out. If a two-byte character straddles the limit, that byte
    // is its second one, so cut moves back by one and the whole character is dropped.
    std::size_t cut = kMaxQuoted;
    // Back to the first byte of a character, so the message stays valid UTF-8.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string Quoted(std::string_view text) {
    return "\"" + Excerpt(text) + "\"";
}

// Texts keep their JSON quotes, so a message tells "5" from 5. Bytes that are not valid UTF-8 are
// replaced in the dump, which would otherwise throw while an error message is being built.
std::string DescribeJson(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    // The file's nesting is bounded on reading, so the dump's recursion is too.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kMaxQuoted) text = text.substr(0, kMaxQuoted) + "...";
    return text;
}

// Never returns. ParseJsonText relies on this: nothing follows its last call, although the
// function must return a value.
void FailDataFile(const std::string& file, const std::string& what) {
    throw DataError(file + ": " + what);
}

namespace {

// "line L, column C" of the byte at offset (1-based), for messages about a place in a text.
std::string LineColumn(std::string_view text, std::size_t offset) {
    // An offset past the end is clamped, so an error at the end of the input is placed just after
    // the last byte.
    const std::size_t stop = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(stop - lineStart + 1);
}

// The byte where lists and objects first nest deeper than kMaxJsonDepth, or npos. Brackets
// inside texts do not count; text that is no JSON at all is left to the parser to report.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxJsonDepth open levels are still accepted; the bracket that opens one
            // more is the place reported.
            if (++depth > kMaxJsonDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Watches the parser's events and stops it at the second use of a key in one object: the JSON
// library would silently keep only one of the two values.
class DuplicateKeyCheck {
  public:
    explicit DuplicateKeyCheck(const std::string& file) : file_(file) {}

    // Returning true keeps every value in the parsed result; the check stops the parse only by
    // throwing.
    bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // A nested list or object is itself an element of the list around it, so it is
                // counted before its own frame becomes the top one.
                CountElement();
                frames_.push_back(Frame{event == Event::object_start, {}, {}, 0});
                break;
            case Event::object_end:
            case Event::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case Event::key: {
                // A key event comes only between the start and end of an object, so the top frame
                // exists and belongs to that object.
                Frame& object = frames_.back();
                std::string key = parsed.get<std::string>();
                if (!object.keys.insert(key).second) {
                    FailDataFile(file_, Place() + "the key " + Quoted(key) +
                                            " appears twice in one object (only one value "
                                            "would be read)");
                }
                // Remembered for Place(), which names this key when a list or object nested under
                // it holds the repeated key.
                object.lastKey = std::move(key);
                break;
            }
            case Event::value:
                CountElement();
                break;
        }
        return true;
    }

  private:
    // One frame per list or object still open, outermost first. Objects use keys and lastKey;
    // lists use only elements, the number of entries begun so far.
    struct Frame {
        bool object = false;
        std::unordered_set<std::string> keys;
        std::string lastKey;
        std::size_t elements = 0;
    };

    void CountElement() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().elements;
    }

    // Where the object being read sits, as a path from the top ("listProduct[3]: "); empty for
    // the top object itself.
    std::string Place() const {
        std::string path;
        // The last frame is left out: it is the object with the repeated key, and the message
        // names that key itself.
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.object) {
                path += (path.empty() ? "" : ".") + Excerpt(f.lastKey);
            } else {
                // The entry being read is already counted, so its zero-based index is one less: in
                // the fourth entry elements is 4 and the path shows [3]. The count is at least 1
                // here, because a deeper frame is open inside this list.
                path += "[" + std::to_string(f.elements - 1) + "]";
            }
        }
        return path.empty() ? std::string() : path + ": ";
    }

    const std::string& file_;
    std::vector<Frame> frames_;
};

}  // namespace

std::string ReadDataFileText(const std::string& path) {
    // The error_code overload does not throw. For a missing path is_directory gives false, and the
    // failed open below reports it.
    std::error_code ignored;
    // Tested before opening, because some platforms let a stream open a folder and fail only on
    // reading.
    if (std::filesystem::is_directory(path, ignored)) FailDataFile(path, "is a folder, not a file");
    // Binary mode leaves line endings as stored, so byte offsets in error messages match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) FailDataFile(path, "cannot open the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

nlohmann::json ReadJsonFile(const std::string& path) {
    return ParseJsonText(ReadDataFileText(path), path);
}

nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
    if (const std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
        FailDataFile(file, "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                               " levels at " + LineColumn(text, deep));
    }
    try {
        return nlohmann::json::parse(text, DuplicateKeyCheck(file));
    } catch (const nlohmann::json::parse_error& e) {
        // Our own line and column, counted from the byte the parser stopped at.
        const std::size_t stop = e.byte > 0 ? e.byte - 1 : 0;
        std::string reason = e.what();
        const std::size_t at = reason.find("parse error");
        if (at != std::string::npos) {
            const std::size_t colon = reason.find(": ", at);
            if (colon != std::string::npos) reason = reason.substr(colon + 2);
        }
        // The parser quotes everything it read of the bad token, which may be the rest of the
        // file.
        const std::string lastRead = "last read: '";
        if (const std::size_t quote = reason.find(lastRead); quote != std::string::npos) {
            const std::size_t from = quote + lastRead.size();
            // The search runs from the end because the token may contain quotes itself. If no
            // later quote exists, it finds the opening one at from - 1, and the token is taken as
            // empty.
            const std::size_t to = reason.rfind('\'');
            const std::string token =
                reason.substr(from, to != std::string::npos && to >= from ? to - from : 0);
            reason = reason.substr(0, from) + Excerpt(token) + "'";
        }
        FailDataFile(file, "malformed JSON at " + LineColumn(text, stop) + ": " + reason);
    }
}

// The index is printed as passed, with nothing added: kind "product", index 3 and name "Corn" give
// product 3 ("Corn").
std::string RecordLabel(std::string_view kind, std::size_t index, std::string_view name) {
    std::string label = std::string(kind) + " " + std::to_string(index);
    if (!name.empty()) label += " (" + Quoted(name) + ")";
    return label;
}

JsonRecord::JsonRecord(std::string file, std::string record, const nlohmann::json& value)
    : file_(std::move(file)), record_(std::move(record)), value_(value) {
    // Checked once here, so the other methods can look up fields without asking whether value_ is
    // an object.
    if (!value_.is_object()) {
        throw DataError(Where() + ": expected an object, got " + DescribeJson(value_));
    }
}

std::string JsonRecord::Where() const {
    if (record_.empty()) return file_;
    return file_ + ": " + record_;
}

// Always throws, and callers depend on it: Field dereferences its iterator right after this call
// would have reported a missing field.
void JsonRecord::Fail(std::string_view field, const std::string& what) const {
    throw DataError(Where() + ": " + FieldLabel(field) + ": " + what);
}

void JsonRecord::FailAt(std::string_view field, std::size_t i, const std::string& what) const {
    throw DataError(Where() + ": " + FieldAtLabel(field, i) + ": " + what);
}

// Does not count as reading: a field that is only tested here is still reported by
// CheckNoOtherFields. A field holding null is present.
bool JsonRecord::Has(std::string_view field) const {
    return value_.contains(field);
}

const nlohmann::json& JsonRecord::Field(std::string_view field) {
    const auto it = value_.find(field);
    if (it == value_.end()) Fail(field, "missing");
    // Notes the name once, however often it is read. CheckNoOtherFields later compares the
    // object's keys with this list, so typed getters must come through here.
    if (std::find(read_.begin(), read_.end(), field) == read_.end()) read_.emplace_back(field);
    return *it;
}

int JsonRecord::Int(std::string_view field, int min, int max) {
    const nlohmann::json& v = Field(field);
    const std::string fault = CheckInt(v, min, max);
    if (!fault.empty()) Fail(field, fault);
    return static_cast<int>(v.get<long long>());
}

float JsonRecord::Number(std::string_view field, double min, double max) {
    const nlohmann::json& v = Field(field);
    const std::string fault = CheckNumber(v, min, max);
    if (!fault.empty()) Fail(field, fault);
    return static_cast<float>(v.get<double>());
}

float JsonRecord::NumberAbove(std::string_view field, double above, double max) {
    const nlohmann::json& v = Field(field);
    // The very low floor leaves ordinary small values to the next test, which excludes the limit
    // itself: with above 0, a value of 0 fails with "must be above 0, got 0".
    std::string fault = CheckNumber(v, -1e30, max);
    if (fault.empty() && !(v.get<double>() > above)) {
        fault = "must be above " + NumberText(above) + ", got " + DescribeJson(v);
    }
    if (!fault.empty()) Fail(field, fault);
    return static_cast<float>(v.get<double>());
}

std::string JsonRecord::Text(std::string_view field, bool allowEmpty) {
    const nlohmann::json& v = Field(field);
    const std::string fault = CheckText(v, allowEmpty);
    if (!fault.empty()) Fail(field, fault);
    return v.get<std::string>();
}

LocalText JsonRecord::Local(std::string_view field) {
    const nlohmann::json& v = Object(field);
    // The nested record keeps its own list of read fields, and its label extends the parent's, so
    // an error reads like: product 3 field "name": field "en": missing.
    JsonRecord texts(file_, record_.empty() ? FieldLabel(field) : record_ + " " + FieldLabel(field),
                     v);
    LocalText out;
    texts.LanguageTexts(out.zh, out.en, out.vi);
    // Must follow LanguageTexts: the language keys count as known only once they have been read.
    texts.CheckNoOtherFields();
    return out;
}

void JsonRecord::LanguageTexts(std::string& zh, std::string& en, std::string& vi,
                               const char* english, const char* vietnamese) {
    // A language left out would show an empty label to its players, so each one is required.
    const std::pair<const char*, const char*> languages[] = {
        {kLanguageChinese, "Chinese"}, {english, "English"}, {vietnamese, "Vietnamese"}};
    // Matched to languages by position, so both arrays must keep the same order.
    std::string* out[] = {&zh, &en, &vi};
    for (int k = 0; k < 3; ++k) {
        // Asked before Text so that the message names the missing language instead of the plain
        // "missing" from Field.
        if (!Has(languages[k].first)) {
            Fail(languages[k].first, std::string("missing: the ") + languages[k].second +
                                         " text is needed (every text has zh, en and vi)");
        }
        *out[k] = Text(languages[k].first);
    }
}

bool JsonRecord::Bool(std::string_view field) {
    const nlohmann::json& v = Field(field);
    if (!v.is_boolean()) Fail(field, "expected true or false, got " + DescribeJson(v));
    return v.get<bool>();
}

// Checks only the type and size of the list. Entries are checked one by one through IntAt,
// NumberAt or TextAt, which take the returned list and the same field name for their messages.
const nlohmann::json& JsonRecord::List(std::string_view field, std::size_t minSize,
                                       std::size_t maxSize) {
    const nlohmann::json& v = Field(field);
    if (!v.is_array()) Fail(field, "expected a list, got " + DescribeJson(v));
    if (v.size() < minSize) {
        if (v.empty()) Fail(field, "the list is empty");
        Fail(field, "needs at least " + std::to_string(minSize) + " entries, has " +
                        std::to_string(v.size()));
    }
    if (v.size() > maxSize) {
        Fail(field, "has " + std::to_string(v.size()) + " entries, at most " +
                        std::to_string(maxSize) + " allowed");
    }
    return v;
}

const nlohmann::json& JsonRecord::Object(std::string_view field) {
    const nlohmann::json& v = Field(field);
    if (!v.is_object()) Fail(field, "expected an object, got " + DescribeJson(v));
    return v;
}

LookColor JsonRecord::Color(std::string_view field) {
    const nlohmann::json& v = Field(field);
    const std::string fault = "expected a colour \"#rrggbb\", got " + DescribeJson(v);
    if (!v.is_string()) Fail(field, fault);
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 7 || s[0] != '#') Fail(field, fault);
    int channel[3];
    for (int c = 0; c < 3; ++c) {
        // Channel c takes characters 1 + 2c and 2 + 2c, after the '#'. "#ff8000" gives 255, 128
        // and 0, returned as 1.0, about 0.502 and 0.0.
        const int hi = HexDigit(s[1 + 2 * c]);
        const int lo = HexDigit(s[2 + 2 * c]);
        if (hi < 0 || lo < 0) Fail(field, fault);
        channel[c] = hi * 16 + lo;
    }
    return LookColor{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f};
}

LookVec3 JsonRecord::Vec3(std::string_view field) {
    const nlohmann::json& v = Field(field);
    if (!v.is_array() || v.size() != 3) {
        Fail(field, "expected three numbers [x, y, z], got " + DescribeJson(v));
    }
    float xyz[3];
    for (std::size_t i = 0; i < 3; ++i)
        xyz[i] = NumberAt(field, v, i, -1e6, 1e6);
    return LookVec3{xyz[0], xyz[1], xyz[2]};
}

// The index must be below list.size(), since list[i] does no bounds check. The field name serves
// only the error message.
int JsonRecord::IntAt(std::string_view field, const nlohmann::json& list, std::size_t i, int min,
                      int max) {
    const std::string fault = CheckInt(list[i], min, max);
    if (!fault.empty()) FailAt(field, i, fault);
    return static_cast<int>(list[i].get<long long>());
}

float JsonRecord::NumberAt(std::string_view field, const nlohmann::json& list, std::size_t i,
                           double min, double max) {
    const std::string fault = CheckNumber(list[i], min, max);
    if (!fault.empty()) FailAt(field, i, fault);
    return static_cast<float>(list[i].get<double>());
}

std::string JsonRecord::TextAt(std::string_view field, const nlohmann::json& list, std::size_t i,
                               bool allowEmpty) {
    const std::string fault = CheckText(list[i], allowEmpty);
    if (!fault.empty()) FailAt(field, i, fault);
    return list[i].get<std::string>();
}

// Call this after all reads, optional ones included, because any field not yet read counts as
// unknown.
void JsonRecord::CheckNoOtherFields() const {
    for (const auto& item : value_.items()) {
        const std::string& key = item.key();
        // Keys starting with an underscore, such as "_note", are accepted unread, which leaves
        // room for remarks in the data.
        if (!key.empty() && key[0] == '_') continue;
        if (std::find(read_.begin(), read_.end(), key) == read_.end()) {
            Fail(key, "unknown field (misspelt?)");
        }
    }
}

}  // namespace kestra
