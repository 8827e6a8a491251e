#pragma once

#include <string>

#include "game/publisher/ComplianceWidget.h"

// The account-deregistration button: pressing it asks the host to wipe the
// app's data. Only some stores want it; the host hides it elsewhere.
class HWZhuXiao : public ComplianceWidget {
  ENGINE_COMPONENT(HWZhuXiao)
 public:
  HWZhuXiao() = default;
  // A copy has no click action yet: it adds its own on its first activation.
  HWZhuXiao(const HWZhuXiao& other) : ComplianceWidget(other) {}

  void SetZhuXiao(std::string objectName, std::string setMethod, std::string testValue);
  void setZhuXiao(std::string_view value);

 protected:
  std::string_view QuestionMethod() const override { return "SetZhuXiao"; }
  std::string_view AnswerMethod() const override { return "setZhuXiao"; }
  // Adds the button's action on the first activation only.
  void AfterAsking() override;

 private:
  bool FirstEnable = false;
};
