#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The store could not be opened or written. The message is one line that
// names the file; the file itself is left as it was.
class StoreError : public std::runtime_error {
 public:
  // What stands in the way, so the advice given to the player can fit it.
  enum class Kind {
    Unreadable,  // damaged, cut short, or not a store of this game: a new shop would start
    Access,      // owned by someone else, a link, not writable, a folder others may write to
    Full,        // no room left on the disk
    InUse,       // another running copy holds the folder
    Other,       // any other failure of the system
  };

  explicit StoreError(const std::string& message, Kind kind = Kind::Other)
      : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace engine
