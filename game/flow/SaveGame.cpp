#include "game/flow/SaveGame.h"

#include <limits>

#include "engine/storage/Storage.h"

namespace ProjectUtility::Engine::Editable::DataRelated {
namespace {

bool ReadInt(const Eng::Json& object, const char* key, int32_t& field) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (it->is_number_unsigned()) {
    const auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    field = static_cast<int32_t>(v);
    return true;
  }
  if (it->is_number_integer()) {
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    field = static_cast<int32_t>(v);
    return true;
  }
  return false;
}

bool ReadBool(const Eng::Json& object, const char* key, bool& field) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_boolean()) return false;
  field = it->get<bool>();
  return true;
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

bool SaveGame::FromJson(const std::string& text, SaveGame& out) {
  const Eng::Json j = Eng::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return false;
  SaveGame g;
  const bool ok = ReadInt(j, "currentLevel", g.currentLevel) &&
                  ReadInt(j, "currentLevelActual", g.currentLevelActual) &&
                  ReadBool(j, "areLevelsExhausted", g.areLevelsExhausted) &&
                  ReadInt(j, "nextLevel", g.nextLevel) &&
                  ReadInt(j, "currentTutorialValue", g.currentTutorialValue) &&
                  ReadBool(j, "isTutorialOver", g.isTutorialOver) && ReadInt(j, "coins", g.coins) &&
                  ReadBool(j, "isMusicOn", g.isMusicOn) && ReadBool(j, "isSfxOn", g.isSfxOn) &&
                  ReadBool(j, "isVibrationOn", g.isVibrationOn) && ReadInt(j, "lastAdLevel", g.lastAdLevel) &&
                  ReadInt(j, "coinsOnLevel", g.coinsOnLevel);
  if (!ok) return false;
  out = g;
  return true;
}

}  // namespace ProjectUtility::Engine::Editable::DataRelated
