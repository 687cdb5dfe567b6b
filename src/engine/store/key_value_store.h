// The persistent key-value store every saved value of the game goes through.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::engine {

// Raised only while a store is being opened (locked by another process, not a save, wrong shape);
// the message names the file. Once open, a store never throws.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A flat map from text keys to one value each: a 32-bit int, a 32-bit float or a text.
// A key holds one kind at a time; reading it as another kind gives the caller's default.
// Every Set is kept by the backend at once (there is no save or flush step).
class KeyValueStore {
  public:
    enum class Kind { Int = 0, Float = 1, String = 2 };

    struct Entry {
        std::string key;
        Kind kind = Kind::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // Every entry, sorted by key (for printing a save and for tests).
    virtual std::vector<Entry> Entries() const = 0;
};

// A saved number read back as the float it is kept as. Beyond the float range (a row written by
// hand, or by another program) it is the largest float of its sign: as infinity it would make
// every sum with it infinite, and the plain conversion of such a double is undefined.
inline float StoredFloat(double value) {
    constexpr double kMost = std::numeric_limits<float>::max();
    if (value > kMost) return std::numeric_limits<float>::max();
    if (value < -kMost) return std::numeric_limits<float>::lowest();
    return static_cast<float>(value);
}

}  // namespace kestra::engine
