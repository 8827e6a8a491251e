// The splash and the policy screen.
#include "content/publisher/PublisherScenes.h"

#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/publisher/ScreenBasics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/EmailManager.h"
#include "game/publisher/NeedsHost.h"
#include "game/publisher/PolicyManager.h"
#include "game/publisher/Splansh2024.h"
#include "game/publisher/VivoStart.h"

namespace content {

namespace {

// Adjacent literals join into one string, and the line break inside it gives two rows in a label
// 120 high.
constexpr const char* HealthAdvice =
    "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";

// The second sentence tells the player that the shop save stays on this device, so this text has
// to change together with where saves are kept.
constexpr const char* PolicySummary =
    "欢迎来到超市！开始之前，请阅读并同意《用户协议》与《隐私政策》。\n"
    "本游戏的店铺存档只保存在本机，用于恢复你的货架、商品和价格。\n"
    "广告与商店页面由发行平台提供，其内容以平台的政策为准。";

// The support e-mail line; its text stays empty until the host answers.
void EmailLine(const Node& parent, const UiRect& rect) {
  Node line = Ui::Element(parent, "EmailLine", rect);
  // Centred with no offset and given the parent's own size, so the text fills the line whatever
  // rect the caller picks: 1000 by 50 on the policy screen.
  Ui::Label(line, "Text", "", UiRect{{0.5f, 0.5f}, {0, 0}, rect.size}, 28, engine::TextAnchor::MiddleCenter,
            Palette::TextSoft);
  line.Add<EmailManager>();
}

}  // namespace

// Puts everything under one Splash node. The timed hand-over needs two parts: Splansh2024 on that
// node, and a hidden child whose VivoStart opens the next screen.
void BuildSplashScene(engine::Scene& /*scene*/) {
  Node canvas = ScreenBasics::Screen("Canvas");
  Node splash = Ui::Stretch(canvas, "Splash");
  Ui::Label(splash, "Title", "超市", UiRect::Center({0, 140}, {900, 180}), 140, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  Ui::Label(splash, "Subtitle", "开一家属于你的小超市", UiRect::Center({0, -10}, {900, 70}), 44);
  Ui::Label(splash, "健康游戏忠告", HealthAdvice, UiRect::Bottom({0, 80}, {1500, 120}), 28,
            engine::TextAnchor::MiddleCenter, Palette::TextSoft);
  // Sits on the parent of the hidden `policy` node, so it stays active while that child is
  // switched off.
  splash.Add<Splansh2024>();

  // Shown three seconds in; two seconds later it opens the policy screen.
  Node policy = Ui::Element(splash, "policy", UiRect::Center({0, -160}, {900, 70}));
  Ui::Label(policy, "Text", "正在打开用户协议与隐私政策…", UiRect::Center({0, 0}, {900, 70}), 34,
            engine::TextAnchor::MiddleCenter, Palette::TextSoft);
  policy.Add<VivoStart>()->m_index = 0;
  policy.Active(false);
}

// One VivoStart on the window serves both answers: the two buttons call Agree or Refuse on the
// same component, so it is added before they are wired.
void BuildPolicyScene(engine::Scene& /*scene*/) {
  Node canvas = ScreenBasics::Screen("Canvas");
  Node window = Ui::Panel(canvas, "PolicyWindow", UiRect::Center({0, 0}, {1200, 760}), Palette::Window);
  auto* start = window.Add<VivoStart>();
  start->m_index = 1;  // already on the policy screen: nothing to open

  Ui::Label(window, "Title", "用户协议与隐私政策", UiRect::Top({0, -70}, {1000, 90}), 52,
            engine::TextAnchor::MiddleCenter, Palette::Gold);
  Ui::Label(window, "Text", PolicySummary, UiRect::Center({0, 70}, {1060, 300}), 32,
            engine::TextAnchor::MiddleCenter);

  engine::Button* link = Ui::Button(window, "PolicyLink", "查看《隐私政策》", UiRect::Center({0, -130}, {420, 70}),
                                    Palette::ButtonQuiet, 30);
  Ui::Of(link).Add<PolicyManager>();
  Ui::Of(link).Add<NeedsHost>();  // the summary above is all there is without a host
  EmailLine(window, UiRect::Center({0, -200}, {1000, 50}));

  engine::Button* agree =
      Ui::Button(window, "同意", "同意并继续", UiRect::Bottom({200, 60}, {340, 100}), Palette::ButtonGo, 38);
  // The listener holds a Ref to the component and receives it as `v`, so the lambda captures
  // nothing.
  agree->onClick.AddAuthoredListener(engine::Ref<VivoStart>(start), [](VivoStart& v) { v.Agree(); });
  engine::Button* refuse =
      Ui::Button(window, "拒绝", "不同意", UiRect::Bottom({-200, 60}, {340, 100}), Palette::ButtonStop, 38);
  refuse->onClick.AddAuthoredListener(engine::Ref<VivoStart>(start), [](VivoStart& v) { v.Refuse(); });
  Node hint = Node(Ui::Label(window, "RefuseHint", "需要同意后才能开始游戏", UiRect::Bottom({0, 180}, {800, 50}), 30,
                             engine::TextAnchor::MiddleCenter, Palette::ButtonStop)
                       ->GetGameObject());
  // Hidden until the player refuses; nothing in this builder hides it again afterwards.
  hint.Active(false);
  // A second listener on the same button: one press both calls Refuse and shows the hint.
  ScreenBasics::ShowsOnClick(refuse, hint);
}

}  // namespace content
