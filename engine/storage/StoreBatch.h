#pragma once

#include <exception>

#include "engine/storage/KeyValueStore.h"

namespace engine {

// Everything written to `store` while this lives is saved as one: after a
// stop at any moment the store holds all of it or none. Leaving the scope by
// an exception drops the batch. Nested batches join the outermost.
class StoreBatch {
 public:
  explicit StoreBatch(KeyValueStore& store) : store_(store), exceptions_(std::uncaught_exceptions()) {
    store_.BeginBatch();
  }
  ~StoreBatch();
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

 private:
  KeyValueStore& store_;
  int exceptions_;
};

}  // namespace engine
