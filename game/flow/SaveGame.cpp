/*
 * Converts the saved record to JSON text and back. ToJson sets the members by hand. FromJson sends
 * each key through Member, which lets IntValue or BoolValue judge the value and falls back to the
 * default for that key alone. The two lists of keys are kept by hand, so a new field needs a line
 * in both, with the same spelling.
 */
#include "game/flow/SaveGame.h"

#include <cmath>
#include <limits>

#include "engine/storage/Storage.h"

namespace ProjectUtility::Engine::Editable::DataRelated {
namespace {

// The limits are held in 64 bits so that the range checks below compare full values before
// anything is narrowed.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

// Writes `field` only when it returns true. The unsigned test has to come first: the integer test
// also accepts unsigned values, and reading 18446744073709551615 as int64_t would turn it into -1,
// which passes the range check.
bool IntValue(const Eng::Json& v, int32_t& field) {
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
    // Converting a double outside the int32_t range is undefined behaviour, so every check
    // precedes the cast. 12.5 differs from its floor and 1e10 is above kMax, so both are refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(kMin) || d > static_cast<double>(kMax))
      return false;
    field = static_cast<int32_t>(d);
    return true;
  }
  return false;
}

bool BoolValue(const Eng::Json& v, bool& field) {
  if (!v.is_boolean()) return false;
  field = v.get<bool>();
  return true;
}

template <class T, class Read>
void Member(const Eng::Json& object, const char* key, T& field, const T& fallback, Read read,
            std::vector<std::string>* defaulted) {
  auto it = object.find(key);
  // The reader runs only when the key was found, and a refusal ends in the same fallback as a
  // missing key.
  if (it != object.end() && read(*it, field)) return;
  field = fallback;
  if (defaulted) defaulted->push_back(key);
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
  return j.dump();
}

bool SaveGame::FromJson(const std::string& text, SaveGame& out, const SaveGame& defaults,
                        std::vector<std::string>* defaulted) {
  const Eng::Json j = Eng::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return false;
  // The record is built in `g` and copied to `out` last, so `out` and `defaults` may be the same
  // object. The text {"nextLevel": 3.0, "coins": 12.5} succeeds with nextLevel 3 and lists the
  // other eleven keys, coins among them, as defaulted.
  SaveGame g;
  const SaveGame& d = defaults;
  Member(j, "currentLevel", g.currentLevel, d.currentLevel, IntValue, defaulted);
  Member(j, "currentLevelActual", g.currentLevelActual, d.currentLevelActual, IntValue, defaulted);
  Member(j, "areLevelsExhausted", g.areLevelsExhausted, d.areLevelsExhausted, BoolValue, defaulted);
  Member(j, "nextLevel", g.nextLevel, d.nextLevel, IntValue, defaulted);
  Member(j, "currentTutorialValue", g.currentTutorialValue, d.currentTutorialValue, IntValue, defaulted);
  Member(j, "isTutorialOver", g.isTutorialOver, d.isTutorialOver, BoolValue, defaulted);
  Member(j, "coins", g.coins, d.coins, IntValue, defaulted);
  Member(j, "isMusicOn", g.isMusicOn, d.isMusicOn, BoolValue, defaulted);
  Member(j, "isSfxOn", g.isSfxOn, d.isSfxOn, BoolValue, defaulted);
  Member(j, "isVibrationOn", g.isVibrationOn, d.isVibrationOn, BoolValue, defaulted);
  Member(j, "lastAdLevel", g.lastAdLevel, d.lastAdLevel, IntValue, defaulted);
  Member(j, "coinsOnLevel", g.coinsOnLevel, d.coinsOnLevel, IntValue, defaulted);
  out = g;
  return true;
}

bool SaveGame::FromJson(const std::string& text, SaveGame& out) { return FromJson(text, out, SaveGame{}); }

}  // namespace ProjectUtility::Engine::Editable::DataRelated
