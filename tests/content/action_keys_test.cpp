// The keys of the on-screen buttons, as the buttons show them and as the
// README's controls table tells them.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/shop/ActionKeys.h"
#include "e2e/ShopSession.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

// The rows of the README's controls table: first cell, whole row.
std::vector<std::pair<std::string, std::string>> ControlsTable() {
  std::ifstream in(std::string(KESH_SOURCE_DIR) + "/README.md");
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Controls in the window";
    if (!inSection || line.rfind("| ", 0) != 0) continue;
    const size_t end = line.find(" |", 2);
    rows.emplace_back(line.substr(2, end - 2), line);
  }
  return rows;
}

// How the README names a key.
std::string KeyName(int32_t key) {
  if (key == ' ') return "Space";
  return std::string(1, static_cast<char>(std::toupper(key)));
}

// Whether a first cell ("Q, R", "W A S D, arrows") names the key.
bool Names(const std::string& cell, const std::string& key) {
  std::istringstream words(cell);
  for (std::string word; words >> word;) {
    if (!word.empty() && word.back() == ',') word.pop_back();
    if (word == key) return true;
  }
  return false;
}

TEST(ActionKeysTest, EveryButtonWithAKeyShowsItAndTheReadmeTellsItWithTheButtonsCaption) {
  testing_support::TempDir dir;
  e2e::ShopSession shop(dir / "shop.db");
  const auto table = ControlsTable();
  ASSERT_FALSE(table.empty()) << "the README has its controls table";
  for (const content::ActionKey& k : content::ActionKeys) {
    SCOPED_TRACE(k.button);
    engine::GameObject* button = shop.Named(k.button);
    ASSERT_NE(button, nullptr) << "a button of that name is on the shop's screen";
    const auto* label = button->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    const std::string prefix = std::string(k.label) + " ";
    ASSERT_EQ(label->text.rfind(prefix, 0), 0u) << "\"" << label->text << "\" shows its key " << k.label;
    const std::string caption = label->text.substr(prefix.size());

    bool told = false;
    for (const auto& [cell, row] : table)
      if (Names(cell, KeyName(k.key)) && row.find(caption) != std::string::npos) told = true;
    EXPECT_TRUE(told) << "the README's controls table has a row for " << KeyName(k.key) << " with " << caption;
  }
  for (const char* key : {"Tab", "Enter", "Esc", "F11"}) {
    bool told = false;
    for (const auto& [cell, row] : table) told = told || Names(cell, key);
    EXPECT_TRUE(told) << key;
  }
}

}  // namespace
