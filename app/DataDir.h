#pragma once

#include <filesystem>

// Where the saved shop lives, and starting over without losing it.
namespace DataDir {

// Creates the folder if needed and returns the store file inside it.
std::filesystem::path StoreFile(const std::filesystem::path& dir);

// Renames an existing store (with its journal files) to a dated name beside
// it, so a new shop starts and the old one can still be recovered. Returns
// the new name of the old store, or empty when there was none.
std::filesystem::path SetAside(const std::filesystem::path& storeFile);

}  // namespace DataDir
