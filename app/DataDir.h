#pragma once

#include <filesystem>

// Where the saved shop lives, and starting over without losing it.
namespace DataDir {

// Creates the folder if needed and returns the store file inside it.
std::filesystem::path StoreFile(const std::filesystem::path& dir);

// Moves an existing store (with its journal files) into a dated folder
// beside it, so a new shop starts and the old one can still be recovered
// (engine::SetStoreAside). Returns where the old store now is, or empty when
// there was none.
std::filesystem::path SetAside(const std::filesystem::path& storeFile);

}  // namespace DataDir
