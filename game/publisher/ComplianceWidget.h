#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"

// A store-required widget (support e-mail, privacy policy, more games,
// account deregistration) that asks the host on every activation whether to
// show itself, and hides its object when the host answers "-1". The answer
// comes back as a message, by method name, to the object whose name was sent.
class ComplianceWidget : public engine::Component {
 public:
  static constexpr std::string_view HiddenAnswer = "-1";

  // Third text sent with the question.
  std::string TestValue = "-1";

  // Calls the host's method with (object name, answer method, value).
  void ShowAD(std::string_view adName, std::string objectName, std::string method, std::string value);
  // Calls the host's method with no arguments.
  void ShowAD(std::string_view adName);

  bool OnMessage(std::string_view method, std::string_view argument) override;

 protected:
  // The host method asked and the answer method named in the question.
  virtual std::string_view QuestionMethod() const = 0;
  virtual std::string_view AnswerMethod() const = 0;
  // Right after the question of each activation.
  virtual void AfterAsking() {}
  // An answer other than "-1".
  virtual void OnShownAnswer(std::string_view value) {}

  void OnEnable() override;
  // Hides on "-1", else hands the answer on.
  void Answer(std::string_view value);
};
