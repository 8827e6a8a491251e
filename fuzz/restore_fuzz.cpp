// The way from a saved shop to the scene and the physics world: world
// records and shelf-slot records of any content are restored into the real
// shop, which then runs for some frames. Nothing may crash, every hook must
// hold, and whatever was restored stays within reach.
//
// Input: text split at zero bytes. The first piece is the stored world
// records; then pairs of key and value, stored as strings (shelf-slot
// records, and whatever else a string key may hold).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/ShopScene.h"
#include "content/catalog/CatalogLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "fuzz/ZeroSplit.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/frame/SavedValues.h"
#include "game/frame/WorldRecord.h"
#include "game/player/KeshReference.h"
#include "game/stock/KeshBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEnabled(false), true);
  (void)quiet;
  static const auto catalog = std::make_shared<const content::CatalogData>(
      content::CatalogLoader::LoadFile(content::CatalogLoader::DefaultPath()));

  const std::vector<std::string> pieces = SplitAtZeros(data, size);
  engine::MemoryStore store;
  // A shop that has been played: its first launch is over.
  store.SetString(KeshBackend::ModeGameLauncher, "done");
  store.SetString(KeshRef::ContainerGamePlay, pieces[0]);
  for (size_t i = 1; i + 1 < pieces.size(); i += 2) store.SetString(pieces[i], pieces[i + 1]);
  SavedValues::Repair(store);
  engine::Prefs::Scope useStore(store);

  int hookErrors = 0;
  {
    engine::Engine engine;
    engine.SetBuildOrder(content::Scenes::BuildOrder(catalog));
    engine.LoadSceneNow(content::ShopScene::Name);
    for (int frame = 0; frame < 45; ++frame) engine.Frame(1.0f / 60.0f);
    for (const KeshBox* box : engine::FindObjectsOfType<KeshBox>(false))
      if (!WorldRecord::InReach(box->GetTransform()->Position()) &&
          box->GetTransform()->Position().y > WorldRecord::MaxDepth)
        std::abort();
    for (const KeshReference* piece : engine::FindObjectsOfType<KeshReference>(false))
      if (!WorldRecord::InReach(piece->GetTransform()->Position())) std::abort();
    hookErrors = engine.HookErrors();
  }
  if (hookErrors > 0) std::abort();
  return 0;
}
