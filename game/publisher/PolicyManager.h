#pragma once

#include <string>

#include "game/publisher/ComplianceWidget.h"

// The privacy-policy link, opened by the host.
class PolicyManager : public ComplianceWidget {
  ENGINE_COMPONENT(PolicyManager)
 public:
  PolicyManager() = default;
  // A copy has no click action yet: it adds its own on its first activation.
  PolicyManager(const PolicyManager& other) : ComplianceWidget(other) {}

  void SetPolicy(std::string objectName, std::string setMethod, std::string testValue);
  void setPolicy(std::string_view value);
  void Policy();

 protected:
  std::string_view QuestionMethod() const override { return "SetPolicy"; }
  std::string_view AnswerMethod() const override { return "setPolicy"; }
  // Adds the button's action on the first activation only.
  void AfterAsking() override;

 private:
  bool FirstEnable = false;
};
