#pragma once

#include "engine/audio/AudioClip.h"

namespace content {

// The game's sounds, synthesised once per run (no sound files ship). Each
// call returns the same shared clip.
class Sounds {
 public:
  Sounds() = delete;

  static engine::AudioClipPtr Click();
  static engine::AudioClipPtr LevelUp();
  static engine::AudioClipPtr BoxOpen();
  static engine::AudioClipPtr Thud();
  static engine::AudioClipPtr DoorOpen();
  static engine::AudioClipPtr DoorClose();
  static engine::AudioClipPtr MetalLid();
  static engine::AudioClipPtr Bell();
  static engine::AudioClipPtr ScanBeep();
  static engine::AudioClipPtr Register();
  static engine::AudioClipPtr Coins();
  static engine::AudioClipPtr ItemPut();
  static engine::AudioClipPtr ItemPutSoft();
  static engine::AudioClipPtr BigBox();
  static engine::AudioClipPtr Music();
};

}  // namespace content
