/*
 * Builds the overlay once, on first use, and drives it from Update. Requests only join a queue or
 * open a panel; Update then delivers the queued answers, counts down the current advert and, when
 * it ends, starts the next and reports a reward if one is due. One advert shows at a time, with
 * showing_, showingRewarded_ and remaining_ describing it.
 */
#include "game/publisher/DesktopHostScreen.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr int32_t OnTop = 1000;

engine::GameObject* Element(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                            engine::Vector2 position = {0, 0}) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  auto* rect = go->AddComponent<engine::RectTransform>();
  rect->sizeDelta = size;
  rect->SetAnchoredPosition(position);
  return go;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, std::string text, engine::Vector2 size,
                    engine::Vector2 position, int32_t fontSize) {
  auto* label = Element(name, parent, size, position)->AddComponent<engine::Text>(std::move(text));
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = engine::Color::White();
  // Takes no pointer hits, so a press on the close button's caption reaches the button's image.
  label->raycastTarget = false;
  return label;
}

engine::GameObject* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                          const engine::Color& color) {
  engine::GameObject* panel = Element(name, parent, size);
  panel->AddComponent<engine::Image>()->color = color;
  // Panels start hidden; QueueAdvert and ShowPolicy bring them up.
  panel->SetActive(false);
  return panel;
}

}  // namespace

DesktopHostScreen* DesktopHostScreen::Get() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  // The true includes inactive objects, so a switched-off screen is found again rather than built
  // twice.
  if (auto* found = engine::FindObjectOfType<DesktopHostScreen>(true)) return found;
  engine::GameObject* root = engine::GameObject::Create(ObjectName);
  root->AddComponent<engine::Canvas>()->sortingOrder = OnTop;
  root->AddComponent<engine::RectTransform>()->sizeDelta = engine::Canvas::DefaultReferenceResolution();
  auto* screen = root->AddComponent<DesktopHostScreen>();
  screen->Build();
  engine::DontDestroyOnLoad(root);
  return screen;
}

void DesktopHostScreen::Build() {
  engine::Transform* root = GetTransform();
  engine::GameObject* advert = Panel("AdStandIn", root, {1920, 1080}, {0.05f, 0.05f, 0.08f, 0.92f});
  Label("Title", advert->GetTransform(), AdvertTitle, {1200, 120}, {0, 80}, 56);
  countdownText = Label("Countdown", advert->GetTransform(), CountdownText(0), {1200, 100}, {0, -60}, 44);
  advertPanel = advert;

  engine::GameObject* policy = Panel("PolicyStandIn", root, {1100, 620}, {0.12f, 0.14f, 0.18f, 0.97f});
  Label("Text", policy->GetTransform(), PolicyText, {1000, 400}, {0, 60}, 34);
  engine::GameObject* close = Element("关闭", policy->GetTransform(), {260, 90}, {0, -220});
  close->AddComponent<engine::Image>()->color = {0.16f, 0.50f, 0.73f, 1};
  Label("Text", close->GetTransform(), "关闭", {240, 80}, {0, 0}, 34);
  // The click action holds a Ref, not a raw pointer, so it can tell when the panel is gone.
  const engine::Ref<engine::GameObject> panel(policy);
  close->AddComponent<engine::Button>()->onClick.AddListener([panel] {
    if (panel) panel->SetActive(false);
  });
  policyPanel = policy;
}

std::string DesktopHostScreen::CountdownText(float secondsLeft) {
  // Rounded up, so 1.2 seconds left reads 2 and 0 appears only once the time is used up; negative
  // values also read 0.
  const int whole = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
  return "广告播放中… " + std::to_string(whole) + " 秒";
}

void DesktopHostScreen::QueueAnswer(std::string objectName, std::string method, std::string value) {
  answers_.push_back({std::move(objectName), std::move(method), std::move(value)});
}

void DesktopHostScreen::QueueAdvert(bool rewarded, float seconds) {
  adverts_.push_back({rewarded, seconds});
  // An idle screen starts the advert at once; otherwise it waits until StartNextAdvert reaches it.
  if (!showing_) StartNextAdvert();
}

void DesktopHostScreen::ShowPolicy() {
  if (policyPanel) policyPanel->SetActive(true);
}

// Moves to the next queued advert, or hides the panel and goes idle when none is left.
void DesktopHostScreen::StartNextAdvert() {
  if (adverts_.empty()) {
    showing_ = false;
    if (advertPanel) advertPanel->SetActive(false);
    return;
  }
  const Advert next = adverts_.front();
  adverts_.pop_front();
  showing_ = true;
  showingRewarded_ = next.rewarded;
  remaining_ = next.seconds;
  // The text is set before the panel is shown, so the previous advert's last count does not
  // appear.
  RefreshCountdown();
  if (advertPanel) advertPanel->SetActive(true);
}

void DesktopHostScreen::RefreshCountdown() {
  if (countdownText) countdownText->text = CountdownText(remaining_);
}

void DesktopHostScreen::Update() {
  // Answers asked for before this point; a widget gone meanwhile is skipped.
  std::deque<Answer> due;
  // Swapping empties the queue before delivery. A widget that asks again while handling its answer
  // adds to the fresh queue, which waits for the next frame, and the loop never walks a container
  // that is growing.
  due.swap(answers_);
  for (const Answer& answer : due) engine::HostBridge::Deliver(answer.objectName, answer.method, answer.value);

  if (!showing_) return;
  remaining_ -= engine::Time::DeltaTime();
  RefreshCountdown();
  if (remaining_ > 0) return;
  // Copied first because StartNextAdvert overwrites the flag with the next advert's. With a
  // rewarded advert followed by a plain one, reading it afterwards would lose the reward.
  const bool rewarded = showingRewarded_;
  // Runs before the reward is delivered, so the state is settled if the reward asks for another
  // advert: that one queues behind the advert now showing, or starts at once if the screen is
  // idle.
  StartNextAdvert();
  // Watched to the end: the reward goes the way the phone's host sends it.
  if (rewarded) engine::HostBridge::Deliver("ADSS", "RVCallBack");
}
