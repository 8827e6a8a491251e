/*
 * Exercises the lifetime and hierarchy rules of game objects: deferred destruction, copying,
 * searches by name and type, parenting, sibling order and scene loads. Each test constructs an
 * Engine before anything else, because the object, search and destroy calls that follow mostly
 * reach it without being given it. Deferred effects are shown by checking the state once before
 * and once after Frame or RunFor. Two small components supply the evidence: one holds references
 * that a copy must remap, the other keeps the last message it accepted.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "support/Recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

// One frame at 60 per second, passed wherever a test advances by exactly one frame.
constexpr float Dt = 1.0f / 60;

// Holds references to check how copies remap them.
class Linker : public engine::Component {
  ENGINE_COMPONENT(Linker)
 public:
  Ref<GameObject> inside;
  Ref<Linker> sibling;
  // Set to an object outside the copied hierarchy, so a copy must keep the same target.
  Ref<GameObject> outside;
  // References inside a container have to be remapped element by element too.
  std::vector<Ref<Transform>> slots;
};

class Listener : public engine::Component {
  ENGINE_COMPONENT(Listener)
 public:
  std::string received;
  // The result travels back to the sender: SendMessageTo returns false when the object is found
  // but its component does not know the method.
  bool OnMessage(std::string_view method, std::string_view argument) override {
    if (method != "RVCallBack") return false;
    // The view does not own its text, so a copy is needed to read it after the call returns.
    received = std::string(argument);
    return true;
  }
};

TEST(Objects, HandlesStayUsableUntilTheDeferredDestroyThenReadEmpty) {
  Engine engine;
  GameObject* box = GameObject::Create("box");
  GameObject* child = GameObject::Create("slot", box->GetTransform());
  auto* linker = child->AddComponent<Linker>();
  // Handles are taken before the destroy because the raw pointers may not be followed once the
  // frame has run; only a Ref can then be asked whether its target is still there.
  Ref<GameObject> boxRef(box);
  Ref<Linker> linkerRef(linker);

  engine::Destroy(box);
  EXPECT_TRUE(boxRef) << "still there until the end of the update loop";
  EXPECT_EQ(engine::FindObject("slot"), child);
  engine.Frame(Dt);
  EXPECT_FALSE(boxRef);
  EXPECT_FALSE(linkerRef) << "children and their components go with the parent";
  EXPECT_EQ(engine::FindObject("slot"), nullptr);
}

TEST(Objects, DelayedDestroyWaitsItsSeconds) {
  Engine engine;
  Ref<GameObject> banner(GameObject::Create("banner"));
  engine::Destroy(banner.Get(), 0.7f);
  // The two checks fall at 0.65 s and 0.75 s, 0.05 s either side of the 0.7 s delay, so neither
  // depends on the exact frame in which the delay runs out.
  engine.RunFor(0.65f);
  EXPECT_TRUE(banner);
  engine.RunFor(0.1f);
  EXPECT_FALSE(banner);
}

TEST(Objects, DestroyingAComponentLeavesItsObject) {
  Engine engine;
  GameObject* go = GameObject::Create("go");
  auto* l = go->AddComponent<Listener>();
  engine::Destroy(l);
  engine.Frame(Dt);
  // The component is looked up by type through its object, since l points at nothing usable after
  // the frame.
  EXPECT_EQ(go->GetComponent<Listener>(), nullptr);
  EXPECT_EQ(go->name, "go");
}

TEST(Objects, CopiesRemapReferencesInsideTheHierarchyAndKeepOthers) {
  Engine engine;
  GameObject* world = GameObject::Create("world");
  GameObject* tpl = GameObject::Create("Interactive Box");
  GameObject* slot0 = GameObject::Create("Slot0", tpl->GetTransform());
  GameObject* slot1 = GameObject::Create("Slot1", tpl->GetTransform());
  auto* a = tpl->AddComponent<Linker>();
  auto* b = slot1->AddComponent<Linker>();
  // Two targets lie inside the template, one held as an object and one as a component of another
  // object, and the third lies outside it.
  a->inside = slot0;
  a->sibling = b;
  a->outside = world;
  a->slots = {slot0->GetTransform(), slot1->GetTransform()};
  tpl->GetTransform()->SetPosition({1, 2, 3});
  // Turned off before copying, so the copy can only have its inactive state from the template.
  tpl->SetActive(false);

  GameObject* copy = engine::Instantiate(tpl);
  EXPECT_EQ(copy->name, "Interactive Box");
  EXPECT_FALSE(copy->ActiveSelf()) << "a copy keeps the template's active state";
  EXPECT_EQ(copy->GetTransform()->Position(), Vector3(1, 2, 3));
  auto* ca = copy->GetComponent<Linker>();
  // ASSERT ends the test here on null, before ca is followed below. The second check rules out
  // getting the template's own component back.
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(ca, a);
  // The copy's children bear the same names as the template's, so they are told apart by index:
  // child 0 is the copy of Slot0 and child 1 that of Slot1.
  EXPECT_EQ(ca->inside.Get(), copy->GetTransform()->GetChild(0)->GetGameObject());
  EXPECT_EQ(ca->sibling.Get(), copy->GetTransform()->GetChild(1)->GetGameObject()->GetComponent<Linker>());
  EXPECT_EQ(ca->outside.Get(), world) << "references outside the copied hierarchy stay";
  ASSERT_EQ(ca->slots.size(), 2u);
  EXPECT_EQ(ca->slots[1].Get(), copy->GetTransform()->GetChild(1));
  EXPECT_EQ(a->inside.Get(), slot0) << "the template is untouched";

  engine::Destroy(copy);
  engine.Frame(Dt);
  EXPECT_TRUE(a->inside) << "destroying a copy leaves the template's references";
}

TEST(Objects, InstantiatePlacesUnderAParentAndAtAPose) {
  Engine engine;
  GameObject* shelf = GameObject::Create("shelf");
  shelf->GetTransform()->SetPosition({10, 0, 0});
  GameObject* item = GameObject::Create("item");
  item->GetTransform()->SetLocalPosition({0, 1, 0});

  // The item's local (0, 1, 0) is taken over unchanged, so under a shelf at (10, 0, 0) it ends up
  // at (10, 1, 0) in the world.
  GameObject* inShelf = engine::Instantiate(item, shelf->GetTransform());
  EXPECT_EQ(inShelf->GetTransform()->Parent(), shelf->GetTransform());
  EXPECT_EQ(inShelf->GetTransform()->Position(), Vector3(10, 1, 0)) << "local values kept under the new parent";

  // A given pose replaces the item's own position instead of adding to it, so the height of 1 does
  // not show up in the result.
  GameObject* atPose = engine::Instantiate(item, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(atPose->GetTransform()->Position(), Vector3(5, 5, 5));
  EXPECT_EQ(atPose->GetTransform()->Forward(), Vector3(1, 0, 0));
}

TEST(Objects, FindsByTypeAndNameRespectActivity) {
  Engine engine;
  // The inactive object is created first, so a search that ignored activity would return its
  // listener instead of the one on the active object.
  GameObject* hidden = GameObject::Create("ADSS");
  hidden->AddComponent<Listener>();
  hidden->SetActive(false);
  GameObject* shown = GameObject::Create("other");
  auto* shownListener = shown->AddComponent<Listener>();

  EXPECT_EQ(engine::FindObjectOfType<Listener>(), shownListener);
  EXPECT_EQ(engine::FindObjectOfType<Listener>(true), hidden->GetComponent<Listener>());
  EXPECT_EQ(engine::FindObjectsOfType<Listener>().size(), 1u);
  EXPECT_EQ(engine::FindObjectsOfType<Listener>(true).size(), 2u);
  EXPECT_EQ(engine::FindObject("ADSS"), nullptr) << "finding by name sees active objects only";
  EXPECT_FALSE(engine.SendMessageTo("ADSS", "RVCallBack", "1"));
  hidden->SetActive(true);
  EXPECT_TRUE(engine.SendMessageTo("ADSS", "RVCallBack", "reward"));
  EXPECT_EQ(hidden->GetComponent<Listener>()->received, "reward");
  // The object is active and found by now; the false comes from the listener refusing the method.
  EXPECT_FALSE(engine.SendMessageTo("ADSS", "Unknown"));
}

TEST(Objects, ChildrenAndComponentSearchesFollowTheHierarchy) {
  Engine engine;
  // A chain four deep, Shelf, Level, PriceBG, PriceTag, with one component at the bottom and
  // another at the top, so searches in both directions have to cross all of it.
  GameObject* unit = GameObject::Create("Shelf");
  GameObject* level = GameObject::Create("Level", unit->GetTransform());
  GameObject* price = GameObject::Create("PriceBG", level->GetTransform());
  GameObject* tag = GameObject::Create("PriceTag", price->GetTransform());
  auto* deep = tag->AddComponent<Listener>();
  auto* top = unit->AddComponent<Linker>();

  // The path is relative to the transform it is called on and does not include that object's own
  // name.
  EXPECT_EQ(unit->GetTransform()->Find("Level/PriceBG/PriceTag"), tag->GetTransform());
  EXPECT_EQ(level->GetTransform()->Find("PriceBG"), price->GetTransform());
  EXPECT_EQ(level->GetTransform()->Find("Missing"), nullptr);
  EXPECT_EQ(unit->GetComponentInChildren<Listener>(), deep);
  EXPECT_EQ(tag->GetComponentInParent<Linker>(), top);
  // Only the object in the middle is turned off. The tag below it stays active in itself but not
  // in the hierarchy, and that is what the search goes by.
  price->SetActive(false);
  EXPECT_EQ(unit->GetComponentInChildren<Listener>(), nullptr);
  EXPECT_EQ(unit->GetComponentInChildren<Listener>(true), deep);
  EXPECT_EQ(unit->GetComponentsInChildren<Listener>(true).size(), 1u);
}

TEST(Objects, SetParentKeepsOrResetsTheWorldPlacement) {
  Engine engine;
  GameObject* holder = GameObject::Create("BoxHolder");
  // The holder is moved, turned and scaled, so keeping the world placement and keeping the local
  // values give different results.
  holder->GetTransform()->SetPosition({0, 1, 0});
  holder->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
  holder->GetTransform()->SetLocalScale({2, 2, 2});

  GameObject* box = GameObject::Create("box");
  box->GetTransform()->SetPosition({3, 0, 0});
  // With true the local values are worked out anew: under a parent scaled by 2 the box needs a
  // local scale of 0.5 to keep its world scale of 1.
  box->GetTransform()->SetParent(holder->GetTransform(), true);
  EXPECT_EQ(box->GetTransform()->Position(), Vector3(3, 0, 0));
  EXPECT_EQ(box->GetTransform()->LossyScale(), Vector3(1, 1, 1));

  // Detached first, so that the local position set next is also its world position. The following
  // SetParent passes false and leaves that local value alone.
  box->GetTransform()->SetParent(nullptr, true);
  box->GetTransform()->SetLocalPosition({1, 0, 0});
  box->GetTransform()->SetParent(holder->GetTransform(), false);
  // Local +X under a parent scaled 2 and turned 90 degrees about Y lands two metres along -Z.
  EXPECT_EQ(box->GetTransform()->LocalPosition(), Vector3(1, 0, 0));
  // Scale, turn, then offset: (1, 0, 0) becomes (2, 0, 0), the turn makes it (0, 0, -2), and the
  // holder's height of 1 gives (0, 1, -2).
  EXPECT_EQ(box->GetTransform()->Position(), Vector3(0, 1, -2));
  EXPECT_EQ(box->GetTransform()->InverseTransformPoint(box->GetTransform()->Position()), Vector3(0, 0, 0));

  GameObject* inner = GameObject::Create("inner", box->GetTransform());
  // The holder is already an ancestor of inner through box, so the request is refused and the
  // holder stays a root.
  holder->GetTransform()->SetParent(inner->GetTransform());
  EXPECT_EQ(holder->GetTransform()->Parent(), nullptr) << "no cycles";
}

TEST(Objects, SiblingOrderCanBeChanged) {
  Engine engine;
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* a = GameObject::Create("a", canvas->GetTransform());
  GameObject* b = GameObject::Create("b", canvas->GetTransform());
  GameObject::Create("c", canvas->GetTransform());
  // The order a, b, c becomes b, c, a, which puts b at index 0 and a at index 2.
  a->GetTransform()->SetAsLastSibling();
  EXPECT_EQ(canvas->GetTransform()->GetChild(0), b->GetTransform());
  EXPECT_EQ(a->GetTransform()->GetSiblingIndex(), 2);
  engine::Log::Capture quiet;
  // An index past the three children gives null.
  EXPECT_EQ(canvas->GetTransform()->GetChild(7), nullptr);
}

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
  // Declared before the engine and so destroyed after it: the recorders hold a pointer to this
  // journal and may still write to it while the engine is torn down.
  std::vector<std::string> journal;
  Engine engine;
  engine.SetBuildOrder({{"Loading", [&](engine::Scene&) {
                           GameObject::Create("loader")->AddComponent<testing_support::Recorder>(&journal, "loader");
                           GameObject* keep = GameObject::Create("music");
                           engine::DontDestroyOnLoad(keep);
                         }},
                        {"Shop", [&](engine::Scene&) {
                           GameObject::Create("shop")->AddComponent<testing_support::Recorder>(&journal, "shop");
                         }}});
  engine.LoadSceneNow("Loading");
  engine.Frame(Dt);
  // This only asks for the load, and the index follows the build order, so 1 is "Shop".
  engine.LoadScene(1);
  EXPECT_NE(engine::FindObject("loader"), nullptr) << "nothing changes before the end of the frame";
  engine.Frame(Dt);
  EXPECT_EQ(engine.ActiveScene().Name(), "Shop");
  EXPECT_EQ(engine::FindObject("loader"), nullptr);
  EXPECT_NE(engine::FindObject("music"), nullptr);
  EXPECT_NE(engine::FindObject("shop"), nullptr);
  auto loader = testing_support::EntriesFor(journal, "loader");
  // The replaced scene's object must have been told of its end, with nothing recorded for it
  // afterwards.
  EXPECT_EQ(loader.back(), "OnDestroy");

  engine::Log::Capture capture;
  // An unknown name is reported in the log and leaves the active scene in place, even once a frame
  // has passed.
  engine.LoadScene("Nowhere");
  EXPECT_TRUE(capture.Contains("Nowhere"));
  engine.Frame(Dt);
  EXPECT_EQ(engine.ActiveScene().Name(), "Shop");
}

}  // namespace
