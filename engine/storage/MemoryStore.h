#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/storage/KeyValueStore.h"

namespace engine {

// A store that lives only as long as the object: tests, and the read cache of
// the file-backed store.
class MemoryStore final : public KeyValueStore {
 public:
  void SetString(std::string_view key, std::string_view value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetInt(std::string_view key, int32_t value) override;

  std::optional<std::string> FindString(std::string_view key) const override;
  std::optional<float> FindFloat(std::string_view key) const override;
  std::optional<int32_t> FindInt(std::string_view key) const override;

  // No copy of the value: the hot reads (the world records string) are large.
  const std::string* PeekString(std::string_view key) const;

  // Every string, in no particular order.
  void ForEachString(const std::function<void(std::string_view key, std::string_view value)>& visit) const;

  // Only for undoing writes (the file store's cache); the game never deletes a key.
  void RemoveString(std::string_view key);
  void RemoveFloat(std::string_view key);
  void RemoveInt(std::string_view key);

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  template <typename T>
  using Table = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

  template <typename T, typename V>
  static void Put(Table<T>& table, std::string_view key, V&& value);

  Table<std::string> strings_;
  Table<float> floats_;
  Table<int32_t> ints_;
};

}  // namespace engine
