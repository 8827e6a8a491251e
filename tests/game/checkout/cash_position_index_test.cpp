/*
 * Fills a queue with four customers, destroys them in two rounds and checks that the list drops
 * the destroyed ones once frames have run.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/checkout/CashPositionIndex.h"

using engine::GameObject;

namespace {

constexpr float Dt = 1.0f / 60;

TEST(CashPositionIndex, DestroyedCustomersLeaveTheQueueAfterTheNextLateStep) {
  engine::Engine engine;
  auto* queue = GameObject::Create("QueueAnchor")->AddComponent<CashPositionIndex>();
  GameObject* customers[4];
  for (int i = 0; i < 4; ++i) {
    customers[i] = GameObject::Create("Customer" + std::to_string(i));
    queue->ListNPC.emplace_back(customers[i]);
  }
  engine.Frame(Dt);

  engine::Destroy(customers[1]);
  engine::Destroy(customers[3]);
  // Two frames leave a whole late step after the destruction, even if that takes effect only at
  // the end of the first.
  engine.Frame(Dt);
  engine.Frame(Dt);
  ASSERT_EQ(queue->ListNPC.size(), 2u);
  EXPECT_EQ(queue->ListNPC[0].Get(), customers[0]) << "the others keep their order";
  EXPECT_EQ(queue->ListNPC[1].Get(), customers[2]);

  engine::Destroy(customers[0]);
  engine::Destroy(customers[2]);
  engine.Frame(Dt);
  engine.Frame(Dt);
  EXPECT_TRUE(queue->ListNPC.empty());
}

}  // namespace
