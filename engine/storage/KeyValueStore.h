#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Typed values under string keys, kept across runs. Strings, floats and ints
// are three separate namespaces: "KeshMusic" may hold the string "on" and the
// float 1 at the same time, and each reader gets back what its own type last
// wrote. A key never written reads as the caller's default.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;

  virtual std::optional<std::string> FindString(std::string_view key) const = 0;
  virtual std::optional<float> FindFloat(std::string_view key) const = 0;
  virtual std::optional<int32_t> FindInt(std::string_view key) const = 0;

  std::string GetString(std::string_view key, std::string_view defaultValue = "") const {
    auto found = FindString(key);
    return found ? std::move(*found) : std::string(defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const {
    return FindFloat(key).value_or(defaultValue);
  }
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const { return FindInt(key).value_or(defaultValue); }

  bool HasString(std::string_view key) const { return FindString(key).has_value(); }
  bool HasFloat(std::string_view key) const { return FindFloat(key).has_value(); }
  bool HasInt(std::string_view key) const { return FindInt(key).has_value(); }

  // A batch: the writes between BeginBatch and the matching EndBatch reach
  // the saved store together or not at all, whenever the program stops.
  // Batches nest; the outermost one decides. Reads inside a batch see its
  // writes. AbandonBatch instead of EndBatch drops the whole batch (writes
  // of the batch are undone, also in what reads return). A store that keeps
  // nothing across a stop has nothing to do. Use StoreBatch rather than
  // calling these directly.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  virtual void AbandonBatch() {}

  // Why some changes have not reached the saved store ("" when all have).
  // They are kept, reads return them, and they are written again later.
  virtual std::string UnsavedReason() const { return {}; }
  // Tries to write them now; true when nothing is left unsaved.
  virtual bool SaveUnsaved() { return true; }
};

}  // namespace engine
