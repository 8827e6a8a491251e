#include "engine/storage/StoreBatch.h"

#include "engine/core/Log.h"

namespace engine {

StoreBatch::~StoreBatch() {
  try {
    if (std::uncaught_exceptions() > exceptions_)
      store_.AbandonBatch();
    else
      store_.EndBatch();
  } catch (const std::exception& error) {
    // The store has dropped the batch and put its reads back; a destructor
    // cannot pass that on.
    Log::Error(std::string("a batch of saves was lost: ") + error.what());
  }
}

}  // namespace engine
