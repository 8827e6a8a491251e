#pragma once

#include "engine/storage/KeyValueStore.h"

namespace engine {

// The store the game's static helpers read and write. The application sets
// the file-backed one at start-up; until then (and in tests that set none) a
// process-wide in-memory store answers.
class Prefs {
 public:
  // nullptr goes back to the in-memory store. The store is not owned and must
  // outlive its use here.
  static void Set(KeyValueStore* store);
  static KeyValueStore& Get();

  // Uses a store for the life of a scope and puts the previous one back, so a
  // test's store never dangles into the next test.
  class Scope {
   public:
    explicit Scope(KeyValueStore& store);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    KeyValueStore* previous_;
  };
};

}  // namespace engine
