/*
 * Routes store access through one process-wide pointer, or an in-memory store while it is null.
 */
#include "engine/storage/Prefs.h"

#include "engine/storage/MemoryStore.h"

namespace engine {

namespace {
KeyValueStore* current = nullptr;

KeyValueStore& Fallback() {
  static MemoryStore store;
  return store;
}
}  // namespace

void Prefs::Set(KeyValueStore* store) { current = store; }

KeyValueStore& Prefs::Get() { return current ? *current : Fallback(); }

// Nested scopes must end in reverse order, as each restores what it found.
Prefs::Scope::Scope(KeyValueStore& store) : previous_(current) { current = &store; }

Prefs::Scope::~Scope() { current = previous_; }

}  // namespace engine
