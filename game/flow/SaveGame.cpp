/*
 * Turns the save record into JSON text and back, tolerating damage member by member. Reading fills
 * a fresh record: each member is taken from the text if its type and range fit, and otherwise from
 * the defaults, with its key noted in one of two optional lists. Only text that is not a JSON
 * object fails as a whole, and then the caller's record is left as it was. Keys are spelled out in
 * both the writer and the reader, so a new field has to be added to both.
 */
#include "game/flow/SaveGame.h"

#include <cmath>
#include <limits>

#include "engine/storage/Storage.h"

namespace ProjectUtility::Engine::Editable::DataRelated {
namespace {

// Held as int64_t so that values are compared at full width before they are narrowed.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

bool IntValue(const Eng::Json& v, int32_t& field) {
  // Unsigned comes first because is_number_integer is also true for unsigned values. Read as
  // int64_t, 18446744073709551615 would become -1 and pass the range check.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(kMax)) return false;
    field = static_cast<int32_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < kMin || i > kMax) return false;
    field = static_cast<int32_t>(i);
    return true;
  }
  if (v.is_number_float()) {
    // Other writers of this format store every number as a double: 123.0 is 123.
    const double d = v.get<double>();
    // The range is checked before the cast, as converting a double that doesn't fit an int32_t is
    // undefined. 12.5 fails the floor test and is refused rather than rounded.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(kMin) || d > static_cast<double>(kMax))
      return false;
    field = static_cast<int32_t>(d);
    return true;
  }
  return false;
}

// Numbers are not accepted as flags: a 0 or 1 here sends the member to its default.
bool BoolValue(const Eng::Json& v, bool& field) {
  if (!v.is_boolean()) return false;
  field = v.get<bool>();
  return true;
}

// Either pointer may be null when the caller doesn't want that list. An absent key goes to
// missing, a present but unusable one to defaulted.
struct Lists {
  std::vector<std::string>* defaulted;
  std::vector<std::string>* missing;
};

template <class T, class Read>
void Member(const Eng::Json& object, const char* key, T& field, const T& fallback, Read read, const Lists& lists) {
  // For "coins": "ten" the reader fails, the default is used and the key goes to defaulted; with
  // no coins key at all it goes to missing.
  auto it = object.find(key);
  if (it != object.end() && read(*it, field)) return;
  field = fallback;
  std::vector<std::string>* list = it == object.end() ? lists.missing : lists.defaulted;
  if (list) list->push_back(key);
}

// One stage's results: an object of whole numbers, none below 0. False when it is not.
bool ResultValue(const Eng::Json& v, StageResult& out) {
  if (!v.is_object()) return false;
  // Filled apart from out, so an entry refused halfway leaves out untouched.
  StageResult r;
  for (const auto& [key, field] : {std::pair<const char*, int32_t*>{"stars", &r.stars},
                                   {"moves", &r.moves}, {"paid", &r.paidStars}}) {
    auto it = v.find(key);
    // An absent number is no fault: {"stars": 2} is accepted and the other two keep their initial
    // values. {"stars": -1} refuses the whole entry.
    if (it == v.end()) continue;
    if (!IntValue(*it, *field) || *field < 0) return false;
  }
  out = r;
  return true;
}

// Keeps every usable entry; false when the member is not an object or an entry was dropped.
bool ResultsValue(const Eng::Json& v, std::map<std::string, StageResult>& out) {
  if (!v.is_object()) return false;
  bool whole = true;
  out.clear();
  for (auto it = v.begin(); it != v.end(); ++it) {
    StageResult r;
    if (ResultValue(it.value(), r)) out[it.key()] = r;
    else whole = false;
  }
  return whole;
}

}  // namespace

std::string SaveGame::ToJson() const {
  Eng::Json j = Eng::Json::object();
  j["currentLevel"] = currentLevel;
  j["currentLevelActual"] = currentLevelActual;
  j["areLevelsExhausted"] = areLevelsExhausted;
  j["nextLevel"] = nextLevel;
  j["currentTutorialValue"] = currentTutorialValue;
  j["isTutorialOver"] = isTutorialOver;
  j["coins"] = coins;
  j["isMusicOn"] = isMusicOn;
  j["isSfxOn"] = isSfxOn;
  j["isVibrationOn"] = isVibrationOn;
  j["lastAdLevel"] = lastAdLevel;
  j["coinsOnLevel"] = coinsOnLevel;
  // Made an object at once: with no results it is written as {}, where an untouched Json would be
  // null and be read back as unusable.
  Eng::Json results = Eng::Json::object();
  for (const auto& [stage, r] : stageResults) results[stage] = {{"stars", r.stars}, {"moves", r.moves}, {"paid", r.paidStars}};
  j["stageResults"] = results;
  j["isReduceMotionOn"] = isReduceMotionOn;
  return j.dump();
}

bool SaveGame::FromJson(const std::string& text, SaveGame& out, const SaveGame& defaults,
                        std::vector<std::string>* defaulted, std::vector<std::string>* missing) {
  const Lists lists{defaulted, missing};
  // With exceptions off, bad text gives a discarded value, which the next line turns into false.
  const Eng::Json j = Eng::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return false;
  SaveGame g;
  const SaveGame& d = defaults;
  Member(j, "currentLevel", g.currentLevel, d.currentLevel, IntValue, lists);
  Member(j, "currentLevelActual", g.currentLevelActual, d.currentLevelActual, IntValue, lists);
  Member(j, "areLevelsExhausted", g.areLevelsExhausted, d.areLevelsExhausted, BoolValue, lists);
  Member(j, "nextLevel", g.nextLevel, d.nextLevel, IntValue, lists);
  Member(j, "currentTutorialValue", g.currentTutorialValue, d.currentTutorialValue, IntValue, lists);
  Member(j, "isTutorialOver", g.isTutorialOver, d.isTutorialOver, BoolValue, lists);
  Member(j, "coins", g.coins, d.coins, IntValue, lists);
  Member(j, "isMusicOn", g.isMusicOn, d.isMusicOn, BoolValue, lists);
  Member(j, "isSfxOn", g.isSfxOn, d.isSfxOn, BoolValue, lists);
  Member(j, "isVibrationOn", g.isVibrationOn, d.isVibrationOn, BoolValue, lists);
  Member(j, "isReduceMotionOn", g.isReduceMotionOn, d.isReduceMotionOn, BoolValue, lists);
  Member(j, "lastAdLevel", g.lastAdLevel, d.lastAdLevel, IntValue, lists);
  Member(j, "coinsOnLevel", g.coinsOnLevel, d.coinsOnLevel, IntValue, lists);
  // Handled apart from Member, which would swap the whole map for the default if one entry failed.
  // From {"a": {"stars": 1}, "b": 5}, a stays, b is dropped and the key is still listed in
  // defaulted.
  if (auto it = j.find("stageResults"); it == j.end()) {
    g.stageResults = d.stageResults;
    if (missing) missing->push_back("stageResults");
  } else if (!ResultsValue(*it, g.stageResults)) {
    // The usable entries stay: one damaged stage does not cost the others their results.
    if (!it->is_object()) g.stageResults = d.stageResults;
    if (defaulted) defaulted->push_back("stageResults");
  }
  out = g;
  return true;
}

// Falls back to the values of a newly constructed SaveGame, not the designer's, and reports no
// keys.
bool SaveGame::FromJson(const std::string& text, SaveGame& out) { return FromJson(text, out, SaveGame{}); }

}  // namespace ProjectUtility::Engine::Editable::DataRelated
