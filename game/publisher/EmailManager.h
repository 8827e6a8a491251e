#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/publisher/ComplianceWidget.h"

namespace engine {
class Text;
}

// The support e-mail line. The host answers with the mailbox name; the line
// shows it with the mail domain, which is a setting.
class EmailManager : public ComplianceWidget {
  ENGINE_COMPONENT(EmailManager)
 public:
  // The setting that holds the domain appended to the mailbox, "@" included.
  static const std::string MailDomainKey;      // "EmailDomain"
  static const std::string DefaultMailDomain;  // used while the setting is absent or empty
  static constexpr const char* Prefix = "客服邮箱：";

  // The label that shows the address; when left empty, the first text label
  // below the object (inactive ones included) is taken on waking.
  engine::Ref<engine::Text> EmailNum;

  void SetEmail(std::string emailManagerName, std::string setMethod, std::string testValue);
  void setEmail(std::string_view value);

  static std::string MailDomain();

 protected:
  std::string_view QuestionMethod() const override { return "SetEmail"; }
  std::string_view AnswerMethod() const override { return "setEmail"; }
  void AfterAsking() override;
  void OnShownAnswer(std::string_view value) override;
  void Wake() override;
};
