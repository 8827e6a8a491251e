#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/frame/DataType.h"

namespace engine {
class Animator;
class CharacterBody;
class Image;
class Transform;
struct RaycastHit;
struct Sprite;
struct Vector3;
}  // namespace engine
enum class VolumeMode : int32_t;
enum class SceneLoadMode : int32_t;
namespace Morvane::Enum {
enum class AnimationMode : int32_t;
}

// The game's static helpers. Each group is defined in its own .cpp; add a
// group's declarations as a new section here and keep includes the group
// needs out of this header where a forward declaration will do.
class KeshBackend {
 public:
  KeshBackend() = delete;

  // ---- Storage (KeshBackend.cpp) ----------------------------------------
  // Reads and writes go through engine::Prefs::Get().

  // A text given as a number that does not read as one.
  class FormatError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  static const std::string ModeGameLauncher;
  static const std::string MusicId;
  static const std::string SoundID;
  static const std::string Effectid;

  // Stores the text under the key as the type the mode names. A number that
  // does not parse throws FormatError before the store is touched; a mode
  // outside the enumeration does nothing.
  static void SaveData(std::string_view id, std::string_view information, DataType mode);
  static std::string GetValueFromString(std::string_view id);
  static float GetValueFromFloat(std::string_view id);
  static int32_t GetValueFromInt(std::string_view id);

  // The first run of ASCII digits as a number, in wrapping 32-bit arithmetic;
  // 0 when there are none.
  static int32_t ExtractNumberFromString(std::string_view input);
  // A null pointer is a caller error and throws std::invalid_argument.
  static int32_t ExtractNumberFromString(const char* input);

  // ---- Volume (game/shell/KeshBackendVolume.cpp) -------------------------
  // The float under the mode's key (0 when absent); 0 for a mode outside
  // the enumeration.
  static float GetVolume(VolumeMode mode);
  // Stores the value under the mode's key; nothing for another mode value.
  static void SetVolume(float value, VolumeMode mode);
  // Shows `inactive` in `manager` for 0 and `active` for 1; any other value
  // (or no image) leaves it as it is.
  static void ChangeSpriteModeFromFloat(const engine::Sprite& active, const engine::Sprite& inactive,
                                        engine::Image* manager, float value);

  // ---- Scenes (game/shell/KeshBackendScene.cpp) --------------------------
  // Replaces the running scene at the end of the frame: `next` and `back`
  // load the active scene's build index + 1 and - 1, `target` loads index
  // `value`, `refesh` the active scene again. `value` counts only for
  // `target`; any other mode does nothing.
  static void LoadSceneMode(SceneLoadMode mode, int32_t value);

  // ---- Vector text (KeshBackendVector.cpp) --------------------------------

  // Reads "(x, y, z)": parentheses dropped, split at ",", three numbers.
  // Anything else logs "Invalid Vector3 string: " + the text without
  // parentheses and reads as (0, 0, 0).
  static engine::Vector3 StringToVector3(std::string_view s);

  // ---- Animation (game/customers/KeshBackendAnimation.cpp) ----------------
  // Sets a parameter, or (normal) the playback speed and a state from its
  // start, on an animator that is there, active and enabled; otherwise logs
  // "Animator Is Disabled For: " and the animator's object name.
  static void StartAnimation(engine::Animator* anim, std::string_view name, float value,
                             Morvane::Enum::AnimationMode mode);

  // ---- Movement, camera and aim (game/player/KeshBackendMovement.cpp) -----
  enum class ModeSelection : int32_t { rotation = 0, movement = 1 };
  enum class CameraMods : int32_t { top = 0, down = 1, fps = 2, tps = 3 };
  enum class MoveDirectoin : int32_t { Left = 0, Right = 1, Forward = 2, Forback = 3 };

  // rotation: ("RotationX", "RotationY", "Depth"); movement: ("Horizontal",
  // "Vertical", "Depth"); anything else (0, 0, 0).
  static engine::Vector3 InputAxis(ModeSelection ModeInput);
  // Walks the body one frame at full speed along the movement stick's
  // heading, flattened from the camera; sinks it by gravity while airborne.
  // Always returns (0, 0, 0).
  static engine::Vector3 DirectionMovingCharacterController(engine::CharacterBody* controller,
                                                            engine::Transform* DirectionCamera, float speedMovement);
  // Turns and moves Camera one frame by the look axes. In fps mode with
  // Target = Camera and SmoothValue 0 it is an immediate yaw (world up) and
  // pitch (own left axis) by axis x sensitivity degrees, pitch unlimited.
  static void CameraLooking(engine::Transform* Target, engine::Transform* Camera, float SmoothValue,
                            float SensitiveX, float SensitiveY, const engine::Vector3& Offset, CameraMods Mode);
  // A ray from TargetObject's position + Offest along its -right, right,
  // forward or back, Distance long, seeing every layer outside
  // layersToSkip. Trigger volumes never stop it. No hit: empty collider,
  // point (0, 0, 0).
  static engine::RaycastHit IsArrivedTarget(engine::Transform* TargetObject, MoveDirectoin Mode, float Distance,
                                            const engine::Vector3& Offest, int32_t layersToSkip);
};
