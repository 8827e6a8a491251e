// The shelf-slot records: keys from arbitrary world-record lines, values read
// back for any slot.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "game/stock/ShelfSlotRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string line = in.ConsumeRandomLengthString(512);
  const std::string slot = in.ConsumeRandomLengthString(64);
  const std::string value = in.ConsumeRemainingBytesAsString();

  ShelfSlotRecord::RecordIdentity(line);
  ShelfSlotRecord::Key(line, slot, value);
  if (const auto fields = ShelfSlotRecord::ReadActive(value, slot)) {
    // A record read back and written again reads the same.
    const auto again = ShelfSlotRecord::ReadActive(ShelfSlotRecord::Compose(*fields), slot);
    if (!again || again->SlotName != fields->SlotName || again->Icon != fields->Icon || again->Item != fields->Item ||
        again->Active != fields->Active || again->Price != fields->Price)
      std::abort();
  }
  return 0;
}
