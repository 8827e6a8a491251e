#pragma once

// Plays the real shop the way a person does: the movement stick and the
// look drag area (the joystick axes), and clicks on buttons that are shown.
// Aiming is a look-axis turn worked out from where the camera points now;
// walking steers the stick towards a spot on the floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/ShopSession.h"
#include "engine/core/Find.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshController.h"
#include "game/frame/KeshLinker.h"
#include "game/frame/KeshUI.h"
#include "game/player/KeshCharacter.h"

namespace e2e {

class PlayerBot {
 public:
  explicit PlayerBot(ShopSession& shop) : shop_(shop) {}

  ShopSession& Shop() { return shop_; }
  KeshCharacter& Character() {
    auto* character = engine::FindObjectOfType<KeshCharacter>();
    if (!character) throw std::runtime_error("the shop has no player");
    return *character;
  }
  BooleanManager& Flags() { return *Character().BOOL; }
  KeshLinker& Links() { return *shop_.Controller().LinkerController; }
  KeshUI& Panels() { return *shop_.Controller().UIController; }
  engine::Transform& Camera() { return *Character().CameraTransform; }
  engine::Vector3 Feet() { return Character().GetTransform()->Position(); }

  // ---- the buttons ---------------------------------------------------------------
  static bool Shown(const engine::Button* button) { return button && button->GetGameObject()->ActiveInHierarchy(); }
  static bool Shown(const engine::Ref<engine::Button>& button) { return Shown(button.Get()); }

  // Presses a button the player can see and press.
  void Press(engine::Button* button, const char* what) {
    ASSERT_NE(button, nullptr) << what;
    ASSERT_TRUE(Shown(button)) << what << " is not shown";
    ASSERT_TRUE(button->Click()) << what << " cannot be pressed";
  }
  void Press(const engine::Ref<engine::Button>& button, const char* what) { Press(button.Get(), what); }

  // The first button named `name` below `root`, hidden ones included.
  static engine::Button* ButtonBelow(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto* button : root->GetComponentsInChildren<engine::Button>(true))
      if (button->GetGameObject()->name == name) return button;
    return nullptr;
  }

  // A first launch up to the moment the player may walk: the loading
  // picture goes, the shop is named, the tutorial is read and closed.
  void StartFirstLaunch() {
    shop_.Run(1.7f);
    KeshUI& ui = Panels();
    ASSERT_TRUE(ui.PanelLoginName->ActiveSelf()) << "a first launch greets with the shop-name panel";
    Press(ButtonBelow(ui.PanelLoginName.Get(), "Confirm"), "the shop-name confirm button");
    shop_.Run(2.2f);
    if (ui.PanelTutorial1 && ui.PanelTutorial1->ActiveSelf())
      Press(ButtonBelow(ui.PanelTutorial1.Get(), "Close"), "the tutorial's close button");
    shop_.Frames(1);
    ASSERT_TRUE(Flags().IsStoreStart);
  }

  // ---- looking ------------------------------------------------------------------
  // Drags the look area for one frame by these degrees (right, up).
  void Look(float yawDegrees, float pitchDegrees) {
    KeshCharacter& c = Character();
    engine::Input::SetAxis("RotationX", yawDegrees / c.SenstiveCamX);
    engine::Input::SetAxis("RotationY", pitchDegrees / c.SenstiveCamY);
    shop_.Frames(1);
    engine::Input::SetAxis("RotationX", 0);
    engine::Input::SetAxis("RotationY", 0);
  }

  static float Yaw(const engine::Vector3& d) { return std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg; }
  static float Pitch(const engine::Vector3& d) {
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
  }
  static float Wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
  }

  // Turns the view onto a world point, then lets the aim see it.
  void AimAt(const engine::Vector3& point) {
    for (int pass = 0; pass < 2; ++pass) {
      const engine::Vector3 now = Camera().Forward();
      const engine::Vector3 want = point - Camera().Position();
      const float yaw = Wrap(Yaw(want) - Yaw(now));
      const float pitch = Pitch(want) - Pitch(now);
      if (std::abs(yaw) < 0.01f && std::abs(pitch) < 0.01f) break;
      Look(yaw, pitch);
    }
    shop_.Frames(1);
  }

  // Looks level along the compass heading of `d`.
  void FaceLevel(const engine::Vector3& d) {
    const engine::Vector3 now = Camera().Forward();
    Look(Wrap(Yaw(d) - Yaw(now)), -Pitch(now));
  }

  // ---- walking ------------------------------------------------------------------
  // Steers the movement stick towards (x, z) until the player stands there.
  void WalkTo(float x, float z, float tolerance = 0.1f, float maxSeconds = 20) {
    const int limit = static_cast<int>(maxSeconds / FrameTime);
    // A person turns towards where they go before pushing the stick.
    const engine::Vector3 start = Feet();
    if (engine::Vector3(x - start.x, 0, z - start.z).Magnitude() > tolerance)
      FaceLevel(engine::Vector3(x - start.x, 0, z - start.z));
    int frames = 0;
    for (; frames < limit; ++frames) {
      const engine::Vector3 at = Feet();
      engine::Vector3 to(x - at.x, 0, z - at.z);
      if (to.Magnitude() <= tolerance) break;
      engine::Vector3 forward = Camera().Forward();
      forward.y = 0;
      forward = forward.Normalized();
      const engine::Vector3 right = Camera().Right();
      // The stick's deflection only picks the heading.
      engine::Input::SetAxis("Horizontal", engine::Vector3::Dot(to, right));
      engine::Input::SetAxis("Vertical", engine::Vector3::Dot(to, forward));
      shop_.Frames(1);
    }
    Stop();
    const engine::Vector3 at = Feet();
    ASSERT_LE(engine::Vector3(x - at.x, 0, z - at.z).Magnitude(), tolerance + 0.1f)
        << "the walk to (" << x << ", " << z << ") got stuck at (" << at.x << ", " << at.z << ")";
  }
  void WalkPath(std::initializer_list<std::pair<float, float>> points) {
    for (const auto& [x, z] : points) {
      WalkTo(x, z);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  void Stop() {
    engine::Input::SetAxis("Horizontal", 0);
    engine::Input::SetAxis("Vertical", 0);
    shop_.Frames(1);
  }

  // The middle of an object's own collider, where the aim finds it.
  static engine::Vector3 Middle(const engine::GameObject* object) {
    if (auto* collider = object->GetComponent<engine::Collider>()) return collider->Bounds().center;
    return object->GetTransform()->Position();
  }

  // Walks to (x, z), then aims at `target`.
  void GoAndAim(float x, float z, const engine::Vector3& target) {
    WalkTo(x, z);
    if (::testing::Test::HasFatalFailure()) return;
    AimAt(target);
  }

  // ---- what the player is told ---------------------------------------------------------
  // Runs the shop and collects the notification banners that show meanwhile.
  std::vector<std::string> Banners(float seconds = 0.5f) {
    std::vector<std::string> texts;
    // Refs, not addresses: a new banner may reuse a destroyed one's memory.
    std::vector<engine::Ref<engine::GameObject>> seen;
    const int frames = static_cast<int>(seconds / FrameTime);
    engine::GameObject* prefab = shop_.Controller().NotificationPref.Get();
    engine::Transform* list = prefab ? prefab->GetTransform()->Parent() : nullptr;
    if (!list) return texts;
    // Banners already up tell of something earlier.
    for (engine::Transform* child : list->Children()) seen.emplace_back(child->GetGameObject());
    for (int i = 0; i < frames; ++i) {
      shop_.Frames(1);
      for (engine::Transform* child : list->Children()) {
        engine::GameObject* banner = child->GetGameObject();
        if (banner == prefab || !banner->ActiveSelf()) continue;
        if (std::any_of(seen.begin(), seen.end(), [&](const auto& ref) { return ref.Get() == banner; })) continue;
        seen.emplace_back(banner);
        if (auto* label = banner->GetComponentInChildren<engine::Text>(true)) texts.push_back(label->text);
      }
    }
    return texts;
  }

 private:
  ShopSession& shop_;
};

}  // namespace e2e
