#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

// Starting over without losing the old shop. SQLite finds a store's log and
// shared memory by the store's name, so the three move together or not at
// all: a store parted from its log loses what the log holds. They are linked
// (or copied) into a hidden folder, which one rename then makes the old
// shop's own folder, "shop-<date>-<time>", beside the new shop; the names in
// the data folder go last. A stop at any moment leaves the old shop in place,
// or whole in its folder with what is left of it in place removed at the
// next start (FinishSettingAside).

// Returns where the old store now is, or empty when there was none. Throws
// StoreError when it cannot; the old shop is then where it was.
// `afterStep` is told each step on disk.
std::filesystem::path SetStoreAside(const std::filesystem::path& storeFile,
                                    const std::function<void(std::string_view step)>& afterStep = {});

// Before the store is opened: completes a setting-aside a stop interrupted,
// so the new shop never starts beside the old shop's log. Throws StoreError
// when what is in place cannot be removed.
void FinishSettingAside(const std::filesystem::path& storeFile);

}  // namespace engine
