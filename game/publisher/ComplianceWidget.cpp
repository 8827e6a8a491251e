/*
 * Asks the host a question each time the object is enabled and passes the reply, which comes back
 * through OnMessage, to Answer. Hiding is handled here for all widgets; subclasses supply the two
 * method names and react to the other answers.
 */
#include "game/publisher/ComplianceWidget.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"

void ComplianceWidget::ShowAD(std::string_view adName, std::string objectName, std::string method,
                              std::string value) {
  engine::HostBridge::Call(adName, std::move(objectName), std::move(method), std::move(value));
}

void ComplianceWidget::ShowAD(std::string_view adName) { engine::HostBridge::Call(adName); }

void ComplianceWidget::OnEnable() {
  ShowAD(QuestionMethod(), GetGameObject()->name, std::string(AnswerMethod()), TestValue);
  AfterAsking();
}

bool ComplianceWidget::OnMessage(std::string_view method, std::string_view argument) {
  // False leaves a message with another name unhandled.
  if (method != AnswerMethod()) return false;
  Answer(argument);
  return true;
}

void ComplianceWidget::Answer(std::string_view value) {
  if (value == HiddenAnswer) {
    engine::Log::Info("隐藏" + GetGameObject()->name);
    GetGameObject()->SetActive(false);
    return;
  }
  OnShownAnswer(value);
}
