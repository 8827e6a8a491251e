#pragma once

#include <string>

#include "game/publisher/ComplianceWidget.h"

// The link to more of the publisher's games, opened by the host.
class MoreGameManager : public ComplianceWidget {
  ENGINE_COMPONENT(MoreGameManager)
 public:
  MoreGameManager() = default;
  // A copy has no click action yet: it adds its own on its first activation.
  MoreGameManager(const MoreGameManager& other) : ComplianceWidget(other) {}

  void SetMoreGame(std::string objectName, std::string setMethod, std::string testValue);
  void setMoreGame(std::string_view value);
  void MoreGame();

 protected:
  std::string_view QuestionMethod() const override { return "SetMoreGame"; }
  std::string_view AnswerMethod() const override { return "setMoreGame"; }
  // Adds the button's action on the first activation only.
  void AfterAsking() override;

 private:
  bool FirstEnable = false;
};
