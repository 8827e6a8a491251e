/*
 * Checks saved values against three rule tables, one for each stored type, and writes a rule's
 * start value over a value that breaks it. Repair goes through the float, int and string tables in
 * turn and leaves a key without a value absent. The tables are built inside functions, not as
 * static objects, so keys defined in other files are first read when Repair runs, after they are
 * initialised.
 */
#include "game/frame/SavedValues.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/PrintableText.h"
#include "game/frame/KeshBackend.h"
#include "game/frame/KeshRef.h"
#include "game/publisher/ShowAD.h"
#include "game/publisher/homeSrc.h"
#include "game/rewards/AdMore.h"

namespace SavedValues {

namespace {

// Both bounds are allowed values. The start value must pass its own rule, or each run would
// replace it again.
struct FloatRule {
  std::string key;
  float least, most;
  // For counts kept as floats: 3 passes, 3.5 does not.
  bool whole;
  float start;  // a new shop's value (or the read default where it has none)
};

struct IntRule {
  std::string key;
  int32_t least, most;
  int32_t start;
};

struct StringRule {
  std::string key;
  std::vector<std::string> allowed;  // empty: any printable text up to MostText bytes
  std::string start;
};

constexpr size_t MostText = 200;

std::vector<FloatRule> FloatRules() {
  std::vector<FloatRule> rules = {
      {KeshRef::CashValue, 0, MostMoney, false, 700},
      {KeshRef::StoreLevel, 1, 10'000, true, 1},
      // Each sale adds its goods less one.
      {KeshRef::LevelPickedValue, -1'000'000, 1'000'000, true, 0},
      // The settings sliders run from 0 to 1; 0 reads as never set.
      {KeshRef::ValueResolution, 0, 1, false, 0.5f},
      {KeshRef::ValueLookX, 0, 1, false, 0.5f},
      {KeshRef::ValueLookY, 0, 1, false, 0.5f},
      {KeshRef::ValueCashier, 0, 1, false, 0.5f},
      {KeshRef::ColorMode + "r", 0, 1, false, 1},
      {KeshRef::ColorMode + "g", 0, 1, false, 0},
      {KeshRef::ColorMode + "b", 0, 1, false, 0},
      {KeshRef::ColorMode + "a", 0, 1, false, 1},
      // Volumes, 0 or 1 as the buttons write them.
      {KeshBackend::MusicId, 0, 1, false, 0},
      {KeshBackend::SoundID, 0, 1, false, 0},
      {KeshBackend::Effectid, 0, 1, false, 0},
  };
  return rules;
}

// The upper bound of TotalCashKey is the largest int32_t, so only a negative value can fail there.
std::vector<IntRule> IntRules() {
  constexpr int32_t Most = 1'000'000'000;
  return {
      {AdMore::CoinKey, 0, Most, 0},
      {AdMore::TiLiKey, 0, 1'000'000, AdMore::StaminaCap},
      {AdMore::TiLiFirstKey, 0, 1, 0},
      {AdMore::DayKey, 0, 31, 0},
      {AdMore::WeekKey, 0, 7, 0},
      {ShowAD::TotalCashKey, 0, INT32_MAX, 0},
      {homeSrc::LevelKey, 0, Most, 0},
  };
}

// MusicId has a rule here for its text and one in FloatRules for its number; each is looked up by
// its own type.
std::vector<StringRule> StringRules() {
  return {
      {KeshRef::NameStore, {}, ""},
      {KeshBackend::MusicId, {"on", "off"}, "on"},
  };
}

void Replaced(const std::string& key, const std::string& was, const std::string& now) {
  engine::Log::Warning("saved value \"" + key + "\" was " + was + ", which the game cannot use; it is " + now +
                       " again, as in a new shop");
}

bool Usable(const FloatRule& rule, float value) {
  // Keep the negated form: "value < least || value > most" is false for NaN and would let it
  // through.
  if (!(value >= rule.least && value <= rule.most)) return false;  // NaN fails both
  // A level of 2.5 lies within 1 to 10,000 but is refused here, as its floor is 2.
  return !rule.whole || std::floor(value) == value;
}

}  // namespace

int Repair(engine::KeyValueStore& store) {
  // Counts over all three tables; 0 means nothing was written to the store.
  int replaced = 0;
  for (const FloatRule& rule : FloatRules()) {
    const auto value = store.FindFloat(rule.key);
    if (!value || Usable(rule, *value)) continue;
    Replaced(rule.key, engine::NumberText::ShortestFloat(*value), engine::NumberText::ShortestFloat(rule.start));
    store.SetFloat(rule.key, rule.start);
    ++replaced;
  }
  for (const IntRule& rule : IntRules()) {
    const auto value = store.FindInt(rule.key);
    if (!value || (*value >= rule.least && *value <= rule.most)) continue;
    Replaced(rule.key, std::to_string(*value), std::to_string(rule.start));
    store.SetInt(rule.key, rule.start);
    ++replaced;
  }
  for (const StringRule& rule : StringRules()) {
    const auto value = store.FindString(rule.key);
    if (!value) continue;
    bool usable = false;
    if (rule.allowed.empty()) {
      usable = value->size() <= MostText && engine::IsPrintable(*value);
    } else {
      for (const std::string& allowed : rule.allowed) usable = usable || *value == allowed;
    }
    if (usable) continue;
    // Shortens the log line only, the check used the whole text: of 45 bytes the log shows the
    // first 40 and dots.
    const std::string shown = value->size() > 40 ? value->substr(0, 40) + "..." : *value;
    Replaced(rule.key, "\"" + shown + "\"", "\"" + rule.start + "\"");
    store.SetString(rule.key, rule.start);
    ++replaced;
  }
  return replaced;
}

}  // namespace SavedValues
