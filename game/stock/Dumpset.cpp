#include "game/stock/Dumpset.h"

#include "engine/animation/Animator.h"

void Dumpset::OpenBox(bool open) {
  if (open) {
    if (IsBussy) return;
    StartTask(MoveLids(true));
    IsBussy = true;
    return;
  }
  // A close in the same frame drops the opening that has not started yet.
  if (IsBussy) StopAllTasks();
  StartTask(MoveLids(false));
}

engine::Task Dumpset::MoveLids(bool open) {
  co_await engine::EndOfFrame{};
  for (const auto& lid : BodyCap)
    if (lid)
      if (auto* animator = lid->GetComponent<engine::Animator>()) animator->Play(open ? "OpenLid" : "CloseLid01");
  IsBussy = false;
}
