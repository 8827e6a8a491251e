#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/EngineObject.h"

namespace engine {

// While a hierarchy is being copied, maps the handle blocks of the original
// objects to the blocks of their copies. Ref copies consult it so that
// references inside the copied hierarchy point into the copy.
class CloneContext {
 public:
  CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  // Every block is mapped before the first copy is made.
  void Map(const HandleBlock* original, std::shared_ptr<HandleBlock> copy) {
    map_.emplace_back(original, std::move(copy));
    sorted_ = false;
  }

  // The copy's block when `block` belongs to the hierarchy being copied.
  static std::shared_ptr<HandleBlock> Remap(const std::shared_ptr<HandleBlock>& block);
  // The pre-made block for the copy of `original`, or a fresh block.
  static std::shared_ptr<HandleBlock> BlockForCopyOf(const std::shared_ptr<HandleBlock>& original);
  static bool Active();

 private:
  // A copy of a box of goods maps some sixty blocks: a sorted list spares
  // the allocation a map would make for each.
  const std::shared_ptr<HandleBlock>* Find(const HandleBlock* original);

  std::vector<std::pair<const HandleBlock*, std::shared_ptr<HandleBlock>>> map_;
  bool sorted_ = true;
  CloneContext* previous_;
};

}  // namespace engine
