/*
 * Shows the support address: the host's answer supplies the mailbox, and the domain from the
 * settings is appended to it.
 */
#include "game/publisher/EmailManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

const std::string EmailManager::MailDomainKey = "EmailDomain";
const std::string EmailManager::DefaultMailDomain = "@kesh-shop.example";

std::string EmailManager::MailDomain() {
  // Read on each call rather than cached, so a changed setting shows with the next answer.
  std::string domain = engine::Prefs::Get().GetString(MailDomainKey);
  return domain.empty() ? DefaultMailDomain : domain;
}

void EmailManager::Wake() {
  // A label already assigned is kept; the search only fills an empty one.
  if (!EmailNum) EmailNum = GetComponentInChildren<engine::Text>(true);
}

void EmailManager::SetEmail(std::string emailManagerName, std::string setMethod, std::string testValue) {
  ShowAD("SetEmail", std::move(emailManagerName), std::move(setMethod), std::move(testValue));
}

void EmailManager::setEmail(std::string_view value) { Answer(value); }

void EmailManager::AfterAsking() {
  // The address is for reading, not pressing.
  if (auto* button = GetComponent<engine::Button>()) button->SetEnabled(false);
}

void EmailManager::OnShownAnswer(std::string_view value) {
  // Replaces the whole text, so repeated answers do not pile up.
  if (EmailNum) EmailNum->text = std::string(Prefix) + std::string(value) + MailDomain();
}
