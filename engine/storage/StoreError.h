#pragma once

#include <stdexcept>

namespace engine {

// The store could not be opened or written. The message is one line that
// names the file; the file itself is left as it was.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
