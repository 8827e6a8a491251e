// A customer as the window draws it: walking, picking goods and paying
// are three different pictures, not the same figure gliding about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art/CustomerModels.h"
#include "content/builder/Node.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/gl/FrameRenderer.h"
#include "window/support/WindowTest.h"

using namespace engine;
using namespace windowtest;

namespace {

constexpr float Step = 1.0f / 60;

enum class Doing { Standing, Walking, Picking, Paying };

class CustomerPicture : public GlTest {
 protected:
  Picture Draw(Doing doing, float seconds);
};

// The customer seen from its right side, the view moving with it.
Picture CustomerPicture::Draw(Doing doing, float seconds) {
  Engine engine;
  content::Node templates = content::Node::Root("Templates");
  const std::vector<content::Node> models = content::CustomerModels::Build(templates);
  for (size_t i = 1; i < models.size(); ++i) models[i].Active(false);  // one customer in the picture
  GameObject* customer = models.front().Get();
  customer->GetComponent<NavMeshAgent>()->SetEnabled(false);
  GameObject* cam = AddCamera({0, 0, 0}, {0.2f, 0.3f, 0.5f, 1});
  cam->GetTransform()->SetParent(customer->GetTransform(), false);
  cam->GetTransform()->SetLocalPosition({3.2f, 1.0f, 0});
  cam->GetTransform()->SetLocalRotation(Quaternion::Euler(0, -90, 0));
  AddSun();
  auto* animator = customer->GetComponent<Animator>();
  if (doing == Doing::Picking) animator->Play("MiddlePick");
  if (doing == Doing::Paying) {
    customer->GetTransform()->Find("Bankcard")->GetGameObject()->SetActive(true);
    animator->Play("HoldCard");
  }
  gl::FrameRenderer renderer;
  Picture last;
  for (int i = 0; i < static_cast<int>(seconds / Step + 0.5f); ++i) {
    if (doing == Doing::Walking) {
      Transform& t = *customer->GetTransform();
      t.SetPosition(t.Position() + Vector3{0, 0, 1.6f * Step});
    }
    engine.Frame(Step);
    last = Render(engine, renderer, 240, 240);  // every frame drawn, as the window does
  }
  return last;
}

TEST_F(CustomerPicture, WalkingPickingAndPayingAreDifferentPoses) {
  // A third of a walk cycle in: a stride, not the legs passing each other.
  const Picture standing = Draw(Doing::Standing, 1.2f);
  const Picture again = Draw(Doing::Standing, 1.2f);
  const Picture walking = Draw(Doing::Walking, 1.2f);
  const Picture picking = Draw(Doing::Picking, 1.2f);
  const Picture paying = Draw(Doing::Paying, 1.2f);
  ASSERT_GT(standing.DistinctColors(), 10u) << "the customer is in the picture";

  auto differing = [](const Picture& a, const Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const Color p = a.At(x, y), q = b.At(x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f) ++n;
      }
    return n;
  };
  EXPECT_LT(differing(standing, again), 20) << "the same pose draws the same";
  const Picture* poses[] = {&standing, &walking, &picking, &paying};
  const char* names[] = {"standing", "walking", "picking", "paying"};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_GT(differing(*poses[i], *poses[j]), 300) << names[i] << " and " << names[j];
}

}  // namespace
