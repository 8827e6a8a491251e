/*
 * Builds a small scene on a real engine, with preferences redirected to an in-memory store and the
 * log captured. SetUp stores the look sensitivities, creates the objects, wires the character by
 * hand and runs two frames, so a test body starts with components that have already been updated.
 * Tests then set axes on the shared Input, call Frames and read back transforms, character fields
 * and flags. Input outlives a single test, so it is reset on both sides of each one.
 */
#pragma once

// A floor, a player standing on it (walking body, camera at eye height),
// and the checkout counter's camera anchor: enough to walk, look and move
// the camera to the counter view without the rest of the shop.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Prefs.h"
#include "game/checkout/CashRegister.h"
#include "game/frame/BooleanManager.h"
#include "game/frame/KeshRef.h"
#include "game/player/KeshCharacter.h"

namespace player_test {

using engine::GameObject;
using engine::Vector3;

constexpr float Dt = 1.0f / 60;

class PlayerFixture : public ::testing::Test {
 protected:
  // Order matters: scope_ refers to store_, and members are destroyed in reverse, so the engine
  // goes first while the preferences and the log capture are still in place.
  engine::MemoryStore store_;
  engine::Prefs::Scope scope_{store_};
  engine::Log::Capture log_;
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();

  GameObject* floor_ = nullptr;
  GameObject* player_ = nullptr;
  GameObject* camera_ = nullptr;
  GameObject* anchor_ = nullptr;
  KeshCharacter* character_ = nullptr;
  CashRegister* counter_ = nullptr;

  void SetUp() override {
    engine::Input::Reset();
    // Stored before the character exists. Three differing roles but only two values: look X and
    // the cashier share 0.5, look Y has 0.25, so a switch to the cashier value shows on Y.
    store_.SetFloat(KeshRef::ValueLookX, 0.5f);
    store_.SetFloat(KeshRef::ValueLookY, 0.25f);
    store_.SetFloat(KeshRef::ValueCashier, 0.5f);

    floor_ = GameObject::Create("Floor");
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0. The body's lowest point is
    // there too: 0.9 - 1.8 / 2 = 0.
    floor_->GetTransform()->SetPosition({0, -0.5f, 0});
    floor_->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});

    GameObject* counter = GameObject::Create("Counter");
    counter_ = counter->AddComponent<CashRegister>();
    anchor_ = GameObject::Create("CameraReference");
    // Differs from the camera's home in position, pitch and yaw, so arriving there cannot be
    // mistaken for not having moved.
    anchor_->GetTransform()->SetPositionAndRotation({3, 1.2f, 4}, engine::Quaternion::Euler(20, 90, 0));
    counter_->CameraReference = anchor_->GetTransform();

    player_ = GameObject::Create("Player");
    auto* body = player_->AddComponent<engine::CharacterBody>();
    body->SetRadius(0.35f);
    body->SetHeight(1.8f);
    body->SetCenter({0, 0.9f, 0});
    camera_ = GameObject::Create("Main Camera", player_->GetTransform());
    camera_->GetTransform()->SetLocalPosition({0, 1.6f, 0});
    character_ = player_->AddComponent<KeshCharacter>();
    character_->_Controller = body;
    character_->CameraTransform = camera_->GetTransform();
    character_->SpeedMovement = 5;
    character_->BOOL->IsStoreStart = true;
    Frames(2);
  }
  void TearDown() override { engine::Input::Reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(Dt);
  }
  BooleanManager& Flags() { return *character_->BOOL; }
  engine::Transform& Camera() { return *camera_->GetTransform(); }
};

}  // namespace player_test
