// The catalog file: any text either loads or stops with a catalog error.
#include <string_view>

#include "content/catalog/CatalogLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    content::CatalogLoader::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "catalog.json");
  } catch (const content::CatalogError&) {
  }
  return 0;
}
