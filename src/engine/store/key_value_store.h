// The persistent key-value store every saved value of the game goes through.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::engine {

// Raised only while a store is being opened (locked by another process, damaged, unwritable);
// the message names the file and the cause. Once open, a store never throws.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A flat map from text keys to one value each: a 32-bit int, a 32-bit float or a text.
// A key holds one kind at a time; reading it as another kind gives the caller's default.
// Every Set is kept by the backend at once (there is no save or flush step), except inside a
// batch, whose changes are kept together when it ends.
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

    // --- changes that belong together ----------------------------------------------------
    // Between BeginBatch and its EndBatch every change reads back at once, but the backend
    // keeps them only when the outermost batch ends, all in one transaction: a process killed
    // in between leaves the save as it was before the deed or after it, never half done.
    // Use StoreBatch rather than calling these by hand.
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;

    // --- writes the backend refused (a full disk, a full localStorage) ---------------------
    // Changed keys not kept yet. Their values still read back; after a refusal every change
    // waits until RetryUnsaved hands them all over together, so the save always holds whole
    // deeds.
    virtual int UnsavedCount() const = 0;
    // Why the last commit was refused, naming the file or storage; "" once one succeeds.
    virtual std::string SaveProblem() const = 0;
    // Tries to keep the unsaved changes again; true when nothing is left unsaved.
    virtual bool RetryUnsaved() = 0;
};

// One deed's changes, kept together when the scope ends (nests: the outermost one commits).
class StoreBatch {
  public:
    explicit StoreBatch(KeyValueStore& store) : store_(store) { store_.BeginBatch(); }
    ~StoreBatch() { store_.EndBatch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

  private:
    KeyValueStore& store_;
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
