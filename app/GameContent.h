#pragma once
// The designer's values (content/game.json): the stage list, the saved defaults and the
// tuning delays. Read once when the main scene is built.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/StageData.h"
#include "framework/data/TimerData.h"
#include "game/flow/LevelCommonData.h"

namespace Vantrel::App {


// The content folder (levels, fonts, sounds, game.json): the installed one beside the
// binary's prefix when there is one, else the build's (this checkout's, or the web bundle's).
std::string ContentFolder();
std::string DefaultContentFile();
// Longest content file read (the stage list and designer values).
constexpr size_t kMaxContentBytes = size_t{1} << 20;
// The ranges of the designer values the game uses: every delay, the coins of a new save,
// the tutorial steps.
constexpr double kMaxDelaySeconds = 60.0;
constexpr int64_t kMaxCoins = 1000000000;
constexpr int64_t kMaxTutorialSteps = 1000000;

// Reads `path` into the containers. False, with `error` naming the file, the field and
// what is wrong, when the file is missing or a value has the wrong form; the containers
// may then be partly filled and must not be used.
bool LoadGameContent(const std::string& path, ProjectUtility::Engine::Editable::DataRelated::StageData& stages,
                     ProjectUtility::Engine::Editable::DataRelated::LevelCommonData& progress,
                     ProjectUtility::Engine::Editable::DataRelated::TimerData& timers, std::string& error);
// The same from the file's text; `path` names it in errors and anchors relative level names.
bool ParseGameContent(const std::string& text, const std::string& path,
                      ProjectUtility::Engine::Editable::DataRelated::StageData& stages,
                      ProjectUtility::Engine::Editable::DataRelated::LevelCommonData& progress,
                      ProjectUtility::Engine::Editable::DataRelated::TimerData& timers, std::string& error);

}  // namespace Vantrel::App
