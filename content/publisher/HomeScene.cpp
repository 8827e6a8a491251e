// The home screen: the daily reward panel, the start button and the store
// widgets.
#include "content/builder/Palette.h"
#include "content/builder/Ui.h"
#include "content/publisher/PublisherScenes.h"
#include "content/publisher/RewardPanel.h"
#include "content/publisher/ScreenBasics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publisher/EmailManager.h"
#include "game/publisher/HWZhuXiao.h"
#include "game/publisher/MoreGameManager.h"
#include "game/publisher/NeedsHost.h"
#include "game/publisher/PolicyManager.h"
#include "game/publisher/ShowAD.h"
#include "game/publisher/TipInvoke.h"
#include "game/publisher/homeSrc.h"
#include "game/rewards/AdMore.h"

namespace content {

void BuildHomeScene(engine::Scene& /*scene*/) {
  Node canvas = ScreenBasics::Screen("Canvas");
  // Each visit to the home screen asks the host for its custom advert.
  canvas.Add<ShowAD>()->isEnableShow = true;

  Ui::Label(canvas, "Title", "超市", UiRect::Center({0, 200}, {900, 180}), 140, engine::TextAnchor::MiddleCenter,
            Palette::Gold);
  Ui::Label(canvas, "Subtitle", "每局消耗 1 点体力", UiRect::Center({0, 60}, {900, 60}), 34,
            engine::TextAnchor::MiddleCenter, Palette::TextSoft);

  AdMore* panel = RewardPanel::Build();
  const engine::Ref<AdMore> panelRef(panel);

  engine::Button* start =
      Ui::Button(canvas, "开始游戏", "开始游戏", UiRect::Center({0, -100}, {460, 130}), Palette::ButtonGo, 52);
  auto* starter = Ui::Of(start).Add<homeSrc>();
  // One stamina per start; without any the stamina panel opens instead.
  start->onClick.AddAuthoredListener(engine::Ref<homeSrc>(starter), [panelRef](homeSrc& s) {
    AdMore* rewards = panelRef.Get();
    if (rewards && !rewards->judgeHaveTiLi()) return;
    if (rewards) rewards->isShow(false);
    s.开始游戏();
  });

  // The store widgets along the bottom; the host decides which stay, and
  // without a host none of them has anything to open.
  engine::Button* policy =
      Ui::Button(canvas, "PolicyLink", "隐私政策", UiRect::BottomLeft({160, 60}, {240, 64}), Palette::ButtonQuiet, 28);
  Ui::Of(policy).Add<PolicyManager>();
  Ui::Of(policy).Add<NeedsHost>();
  engine::Button* more =
      Ui::Button(canvas, "MoreGame", "更多精彩", UiRect::BottomLeft({420, 60}, {240, 64}), Palette::ButtonQuiet, 28);
  Ui::Of(more).Add<MoreGameManager>();
  Ui::Of(more).Add<NeedsHost>();
  engine::Button* deregister =
      Ui::Button(canvas, "ZhuXiao", "注销账号", UiRect::BottomLeft({680, 60}, {240, 64}), Palette::ButtonQuiet, 28);
  Ui::Of(deregister).Add<HWZhuXiao>();
  Ui::Of(deregister).Add<NeedsHost>();
  Node email = Ui::Element(canvas, "EmailLine", UiRect::BottomRight({-400, 60}, {760, 50}));
  Ui::Label(email, "Text", "", UiRect::Center({0, 0}, {760, 50}), 28, engine::TextAnchor::MiddleRight,
            Palette::TextSoft);
  email.Add<EmailManager>();

  Node tip = Ui::Element(canvas, "Tip", UiRect::Center({0, -230}, {900, 60}));
  Node tipText = Node(Ui::Label(tip, "TipText", "点击「开始游戏」，去经营你的超市吧！",
                                UiRect::Center({0, 0}, {900, 60}), 34)
                          ->GetGameObject());
  tipText.Active(false);
  tip.Add<TipInvoke>();
}

}  // namespace content
