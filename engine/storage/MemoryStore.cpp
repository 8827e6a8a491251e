/*
 * Keeps strings, floats and ints in three separate hash tables, so one key can hold a value of
 * each type. The setters share one insert-or-overwrite helper. The finders hand back copies, or
 * nullopt for a key never written, while PeekString lends a pointer into the table.
 */
#include "engine/storage/MemoryStore.h"

namespace engine {

template <typename T, typename V>
void MemoryStore::Put(Table<T>& table, std::string_view key, V&& value) {
  auto it = table.find(key);
  // Only a new key needs a std::string built for it; the transparent hash lets the lookup work
  // from the view.
  if (it != table.end())
    it->second = std::forward<V>(value);
  else
    table.emplace(std::string(key), std::forward<V>(value));
}

void MemoryStore::SetString(std::string_view key, std::string_view value) { Put(strings_, key, value); }
void MemoryStore::SetFloat(std::string_view key, float value) { Put(floats_, key, value); }
void MemoryStore::SetInt(std::string_view key, int32_t value) { Put(ints_, key, value); }

std::optional<std::string> MemoryStore::FindString(std::string_view key) const {
  if (const std::string* value = PeekString(key)) return *value;
  return std::nullopt;
}

std::optional<float> MemoryStore::FindFloat(std::string_view key) const {
  auto it = floats_.find(key);
  if (it == floats_.end()) return std::nullopt;
  return it->second;
}

std::optional<int32_t> MemoryStore::FindInt(std::string_view key) const {
  auto it = ints_.find(key);
  if (it == ints_.end()) return std::nullopt;
  return it->second;
}

void MemoryStore::ForEachString(const std::function<void(std::string_view, std::string_view)>& visit) const {
  // The visitor must not add or remove strings, which could invalidate this iteration.
  for (const auto& [key, value] : strings_) visit(key, value);
}

namespace {
template <typename Table>
void RemoveFrom(Table& table, std::string_view key) {
  if (auto it = table.find(key); it != table.end()) table.erase(it);
}
}  // namespace

void MemoryStore::RemoveString(std::string_view key) { RemoveFrom(strings_, key); }
void MemoryStore::RemoveFloat(std::string_view key) { RemoveFrom(floats_, key); }
void MemoryStore::RemoveInt(std::string_view key) { RemoveFrom(ints_, key); }

// The pointer survives inserts of other keys, since a rehash does not move the map's elements, but
// not the removal of this key.
const std::string* MemoryStore::PeekString(std::string_view key) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? nullptr : &it->second;
}

}  // namespace engine
