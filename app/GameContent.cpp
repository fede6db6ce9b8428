/*
 * Finds the content folder and turns the JSON content file into the stage list, the chapters, the
 * saved defaults and the delays. LoadGameContent reads the text with a size limit and hands it to
 * ParseGameContent, which can also be called directly. There one Reader checks and copies the
 * fields, sharing the caller's `error` string: the first fault stays in it, and an empty string
 * means success. Stages are read before chapters and level indices, because both are checked
 * against the number of stages.
 */
#include "app/GameContent.h"

#include <cstdio>
#include <filesystem>

#include "engine/storage/Storage.h"

namespace Vantrel::App {
namespace {

using Eng::Json;
using namespace ProjectUtility::Engine::Editable::DataRelated;

std::string Plain(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Reads one optional member of the kind of `field`; records the first error.
class Reader {
 public:
  Reader(const std::string& file, std::string& error) : file_(file), error_(error) {}
  bool ok() const { return error_.empty(); }

  // Only the first fault is kept, so later checks may go on running without hiding the cause.
  // LevelCheck::CheckContent takes this "FILE: field: what" text apart again: it skips the file
  // name and two characters, cuts the field at the next colon and reads a stage index after
  // "stages[", so the punctuation has to stay as it is.
  void Fail(const std::string& field, const std::string& what) {
    if (ok()) error_ = file_ + ": " + field + ": " + what;
  }
  // An absent key leaves `field` as it was, so the container's default stands; a caller that needs
  // the key has to test for it. The bounds are inclusive and must themselves fit in int32_t for
  // the final cast to keep the value.
  void Int(const Json& obj, const std::string& section, const char* key, int32_t& field, int64_t min = INT32_MIN,
           int64_t max = INT32_MAX) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number_integer()) return Fail(section + "." + key, "expected a whole number");
    const auto v = it->get<int64_t>();
    // A JSON number above INT64_MAX is held unsigned and turns negative in v: 18446744073709551615
    // would become -1 and pass the default bounds.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
      return Fail(section + "." + key, "out of range");
    if (v < min || v > max)
      return Fail(section + "." + key, "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    field = static_cast<int32_t>(v);
  }
  // A number of seconds the game waits: from nothing to a minute, so that no delay can keep
  // a screen from ever coming.
  void Seconds(const Json& obj, const std::string& section, const char* key, float& field) {
    Float(obj, section, key, field, 0.0, kMaxDelaySeconds, " seconds");
  }
  void Float(const Json& obj, const std::string& section, const char* key, float& field, double min = -1e6,
             double max = 1e6, const char* unit = "") {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number()) return Fail(section + "." + key, "expected a number");
    const double v = it->get<double>();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. For a delay of 60.5 the message ends "out of range (0 to 60 seconds)".
    if (!(v >= min && v <= max))
      return Fail(section + "." + key, "out of range (" + Plain(min) + " to " + Plain(max) + unit + ")");
    field = static_cast<float>(v);
  }
  void Bool(const Json& obj, const std::string& section, const char* key, bool& field) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean()) return Fail(section + "." + key, "expected true or false");
    field = it->get<bool>();
  }
  // Members this file does not know are mistakes (a typo would silently keep a default).
  void OnlyKnown(const Json& obj, const std::string& section, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) Fail(section + "." + it.key(), "unknown field");
    }
  }

 private:
  // Both members refer to the caller's strings, so a Reader must not outlive them; error_ doubles
  // as the state that ok() tests.
  const std::string& file_;
  std::string& error_;
};

// Where an installed game keeps its content, relative to the folder of its binary: the build
// passes the layout it installs (bin/ and share/vantrel/ by default).
#ifndef VANTREL_INSTALLED_CONTENT
#define VANTREL_INSTALLED_CONTENT "../share/vantrel"
#endif

// Tries the installed layout beside the running binary, then the build's content folder, then the
// source tree's. The last is returned without a test, so if it is absent too, the fault shows when
// its file is read.
std::string FindContentFolder() {
  namespace fs = std::filesystem;
  // The error_code overloads report a system without /proc through ec instead of throwing; the
  // installed folder is then skipped.
  std::error_code ec;
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // With the default layout, a binary at /usr/bin/vantrel gives /usr/bin/../share/vantrel,
    // normalised to /usr/share/vantrel. The folder counts only if game.json is in it, so a binary
    // run from a build folder normally falls through.
    const fs::path installed = (binary.parent_path() / VANTREL_INSTALLED_CONTENT).lexically_normal();
    if (fs::is_regular_file(installed / "game.json", ec)) return installed.string();
  }
  // A build plays the tree's content (the web bundle's is mounted at /content); a test
  // program under node has no bundle and reads the tree's, as on the desktop.
  if (fs::exists(VANTREL_CONTENT_DIR "/game.json", ec)) return VANTREL_CONTENT_DIR;
  return VANTREL_SOURCE_DIR "/content";
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Whether the normalised `path` lies under `folder`, by their names.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both paths are made absolute, since lexically_relative gives an empty path when only one of
  // them is. From /c, the path /c/levels/a gives "levels/a" and passes, /d/a gives "../d/a" and
  // fails, and the folder itself gives "." and fails.
  const fs::path base = fs::absolute(folder, ec).lexically_normal();
  const fs::path rel = fs::absolute(path, ec).lexically_normal().lexically_relative(base);
  return !rel.empty() && *rel.begin() != ".." && *rel.begin() != ".";
}

}  // namespace

std::string ContentFolder() {
  // Searched once, on the first call; files added or moved later do not change the answer during
  // the run.
  static const std::string folder = FindContentFolder();
  return folder;
}
std::string DefaultContentFile() { return ContentFolder() + "/game.json"; }

bool LoadGameContent(const std::string& path, StageData& stageData, LevelCommonData& lcd, TimerData& td,
                     std::string& error) {
  error.clear();
  std::string text;
  // The stage list and designer values: a few kilobytes; a much larger file is not one.
  const Eng::ReadResult read = Eng::Storage::ReadFile(path, text, kMaxContentBytes);
  if (!read) {
    error = path + ": cannot be read" + (read.status == Eng::ReadStatus::Missing ? "" : " (" + read.reason + ")");
    return false;
  }
  return ParseGameContent(text, path, stageData, lcd, td, error);
}

bool ParseGameContent(const std::string& text, const std::string& path, StageData& stageData, LevelCommonData& lcd,
                      TimerData& td, std::string& error) {
  // Has to be empty before the Reader is made, because ok() would take old text in it for a fault.
  error.clear();
  const Json j = Json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  Reader r(path, error);
  r.OnlyKnown(j, "", {"stages", "chapters", "levelCommonData", "timerData"});

  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  auto stages = j.find("stages");
  if (stages == j.end() || !stages->is_array() || stages->empty()) {
    r.Fail("stages", "expected a list of at least one stage");
  } else {
    stageData.stages.clear();
    for (size_t i = 0; i < stages->size() && r.ok(); ++i) {
      const Json& s = (*stages)[i];
      const std::string section = "stages[" + std::to_string(i) + "]";
      if (!s.is_object()) {
        r.Fail(section, "expected an object");
        break;
      }
      r.OnlyKnown(s, section, {"level", "tutorial"});
      StageInfo info;
      auto level = s.find("level");
      if (level == s.end() || !level->is_string() || level->get<std::string>().empty()) {
        r.Fail(section + ".level", "expected the level file's name");
        break;
      }
      // Only files of the content: a name that leads out of it could make the game (and
      // its error lines) read anything on the machine.
      const std::filesystem::path file(level->get<std::string>());
      // Normalising before the test folds inner ".." steps: from /c, the name "levels/../../x"
      // becomes /x, which no longer lies under /c.
      const std::filesystem::path resolved = (file.is_absolute() ? file : folder / file).lexically_normal();
      // An absolute name may also point into the main content folder, so a content file kept
      // elsewhere can use the levels there.
      if (!Inside(resolved, folder) && !Inside(resolved, ContentFolder())) {
        r.Fail(section + ".level", "must name a file inside the content folder, not " + Quote(file.string()));
        break;
      }
      info.levelFile = resolved.string();
      info.name = level->get<std::string>();
      r.Bool(s, section, "tutorial", info.isTutorialAvailable);
      stageData.stages.push_back(std::move(info));
    }
    stageData.UpdateLevelNo();
  }

  // Chapters: each names the stage index it begins at; the first begins at 0 and each one
  // after the one before, so every stage lies in exactly one.
  stageData.chapters.clear();
  // Skipped after an earlier fault, because the chapter starts are checked against a complete
  // stage list.
  if (auto chapters = j.find("chapters"); chapters != j.end() && r.ok()) {
    const int32_t count = static_cast<int32_t>(stageData.stages.size());
    if (!chapters->is_array() || chapters->empty()) r.Fail("chapters", "expected a list of at least one chapter");
    for (size_t i = 0; r.ok() && i < chapters->size(); ++i) {
      const Json& c = (*chapters)[i];
      const std::string section = "chapters[" + std::to_string(i) + "]";
      if (!c.is_object()) {
        r.Fail(section, "expected an object");
        break;
      }
      r.OnlyKnown(c, section, {"name", "first"});
      ChapterInfo info;
      auto name = c.find("name");
      if (name == c.end() || !name->is_string() || name->get<std::string>().empty()) {
        r.Fail(section + ".name", "expected the chapter's name");
        break;
      }
      info.name = name->get<std::string>();
      // Reader::Int passes over a missing key in silence, so this required one is tested here.
      if (c.find("first") == c.end()) {
        r.Fail(section + ".first", "expected the index of the chapter's first stage");
        break;
      }
      r.Int(c, section, "first", info.firstStage);
      if (!r.ok()) break;
      // With 5 stages, starts of 0, 3, 3 fail at the third chapter, and 0, 5 fails because the
      // last index is 4. Beginning at 0 and rising strictly also rules out negative starts. back()
      // is valid from the second chapter on, since each earlier pass has pushed one.
      if (i == 0 && info.firstStage != 0) r.Fail(section + ".first", "the first chapter must begin at stage 0");
      else if (i > 0 && info.firstStage <= stageData.chapters.back().firstStage)
        r.Fail(section + ".first", "must be after the chapter before it (" +
                                       std::to_string(stageData.chapters.back().firstStage) + ")");
      else if (info.firstStage >= count)
        r.Fail(section + ".first", "must be the index of a stage (0.." + std::to_string(count - 1) + ")");
      stageData.chapters.push_back(std::move(info));
    }
  }
  // Content without chapters gets a single one from stage 0, so the chapter list is never empty on
  // success.
  if (stageData.chapters.empty()) stageData.chapters.push_back({"Levels", 0});

  static const char* kSection = "levelCommonData";
  if (auto it = j.find(kSection); it != j.end()) {
    const Json& o = *it;
    if (!o.is_object()) {
      r.Fail(kSection, "expected an object");
    } else {
      // The list and the reads below go together: a name missing from the list is refused as
      // unknown, and one that is listed but not read would be accepted without effect.
      r.OnlyKnown(o, kSection,
                  {"currentLevelDefault", "isSfxOnDefault", "isMusicOnDefault", "isVibrationOnDefault",
                   "coinsDefault", "totalMoneyDefault", "currentMoneyDefault", "isTutorialOverDefault",
                   "isIntroVideoOverDefault", "currentMultiplierDefault", "isTutorialOn", "levelOverCoins",
                   "multiplier", "fallBackLevel", "firstAdLevel", "adAfterEachLevel", "turnOnMusic", "turnOnSfx",
                   "rewardAmount", "bannerRequestLevel", "coins1", "coins2", "coins3", "coins4", "coins5", "coins6",
                   "maxTutorialLevels", "hintPrice", "parCoins"});
      r.Int(o, kSection, "currentLevelDefault", lcd.currentLevelDefault);
      r.Bool(o, kSection, "isSfxOnDefault", lcd.isSfxOnDefault);
      r.Bool(o, kSection, "isMusicOnDefault", lcd.isMusicOnDefault);
      r.Bool(o, kSection, "isVibrationOnDefault", lcd.isVibrationOnDefault);
      r.Int(o, kSection, "coinsDefault", lcd.coinsDefault, 0, kMaxCoins);
      r.Int(o, kSection, "totalMoneyDefault", lcd.totalMoneyDefault);
      r.Int(o, kSection, "currentMoneyDefault", lcd.currentMoneyDefault);
      r.Bool(o, kSection, "isTutorialOverDefault", lcd.isTutorialOverDefault);
      r.Bool(o, kSection, "isIntroVideoOverDefault", lcd.isIntroVideoOverDefault);
      r.Float(o, kSection, "currentMultiplierDefault", lcd.currentMultiplierDefault);
      r.Bool(o, kSection, "isTutorialOn", lcd.isTutorialOn);
      r.Int(o, kSection, "levelOverCoins", lcd.levelOverCoins);
      r.Int(o, kSection, "multiplier", lcd.multiplier);
      r.Int(o, kSection, "fallBackLevel", lcd.fallBackLevel);
      r.Int(o, kSection, "firstAdLevel", lcd.firstAdLevel, 0, INT32_MAX);
      r.Int(o, kSection, "adAfterEachLevel", lcd.adAfterEachLevel);
      r.Bool(o, kSection, "turnOnMusic", lcd.turnOnMusic);
      r.Bool(o, kSection, "turnOnSfx", lcd.turnOnSfx);
      r.Int(o, kSection, "rewardAmount", lcd.rewardAmount);
      r.Int(o, kSection, "bannerRequestLevel", lcd.bannerRequestLevel);
      r.Int(o, kSection, "coins1", lcd.coins1);
      r.Int(o, kSection, "coins2", lcd.coins2);
      r.Int(o, kSection, "coins3", lcd.coins3);
      r.Int(o, kSection, "coins4", lcd.coins4);
      r.Int(o, kSection, "coins5", lcd.coins5);
      r.Int(o, kSection, "coins6", lcd.coins6);
      r.Int(o, kSection, "maxTutorialLevels", lcd.maxTutorialLevels, 0, kMaxTutorialSteps);
      r.Int(o, kSection, "hintPrice", lcd.hintPrice, 0, kMaxCoins);
      r.Int(o, kSection, "parCoins", lcd.parCoins, 0, kMaxCoins);
    }
  }
  // Placed outside the section so that values the file leaves out are checked as well: with 3
  // stages, an index of 3 or more already in the container fails. The test for an empty list also
  // guards size() - 1 against wrapping to a huge number.
  for (const auto& [name, value] : {std::pair<const char*, int32_t>{"fallBackLevel", lcd.fallBackLevel},
                                     std::pair<const char*, int32_t>{"currentLevelDefault", lcd.currentLevelDefault}})
    if (r.ok() && !stageData.stages.empty() && (value < 0 || value >= static_cast<int32_t>(stageData.stages.size())))
      r.Fail(std::string("levelCommonData.") + name,
             "must be the index of a stage (0.." + std::to_string(stageData.stages.size() - 1) + ")");

  static const char* kTimers = "timerData";
  if (auto it = j.find(kTimers); it != j.end()) {
    const Json& o = *it;
    if (!o.is_object()) {
      r.Fail(kTimers, "expected an object");
    } else {
      r.OnlyKnown(o, kTimers,
                  {"waitTimerAfterLevelCompleteToRotateWheel", "waitTimerBeforeDoorAnimation", "timerValue",
                   "isTimerStarted", "pauseTimer", "waitAfterTimesUp", "waitAfterEffectCollect",
                   "waitBeforeShowingTutorialHand", "waitBeforeShowingPuzzle", "waitTimeAtLevelStart",
                   "waitAfterTutorialComplete", "waitAfterLevelComplete", "playerDieDelay", "deathSkullFXDelay",
                   "gameoverDelayAfterLOS"});
      r.Seconds(o, kTimers, "waitTimerAfterLevelCompleteToRotateWheel", td.waitTimerAfterLevelCompleteToRotateWheel);
      r.Seconds(o, kTimers, "waitTimerBeforeDoorAnimation", td.waitTimerBeforeDoorAnimation);
      // Read as a whole number from 0 up, without the 60-second limit that Seconds puts on the
      // delays around it.
      r.Int(o, kTimers, "timerValue", td.timerValue, 0, INT32_MAX);
      r.Bool(o, kTimers, "isTimerStarted", td.isTimerStarted);
      r.Bool(o, kTimers, "pauseTimer", td.pauseTimer);
      r.Seconds(o, kTimers, "waitAfterTimesUp", td.waitAfterTimesUp);
      r.Seconds(o, kTimers, "waitAfterEffectCollect", td.waitAfterEffectCollect);
      r.Seconds(o, kTimers, "waitBeforeShowingTutorialHand", td.waitBeforeShowingTutorialHand);
      r.Seconds(o, kTimers, "waitBeforeShowingPuzzle", td.waitBeforeShowingPuzzle);
      r.Seconds(o, kTimers, "waitTimeAtLevelStart", td.waitTimeAtLevelStart);
      r.Seconds(o, kTimers, "waitAfterTutorialComplete", td.waitAfterTutorialComplete);
      r.Seconds(o, kTimers, "waitAfterLevelComplete", td.waitAfterLevelComplete);
      r.Seconds(o, kTimers, "playerDieDelay", td.playerDieDelay);
      r.Seconds(o, kTimers, "deathSkullFXDelay", td.deathSkullFXDelay);
      r.Seconds(o, kTimers, "gameoverDelayAfterLOS", td.gameoverDelayAfterLOS);
    }
  }
  // A fault does not stop the field reads above, so fields after a bad one may still be filled;
  // only this result tells whether the containers can be used.
  return r.ok();
}

}  // namespace Vantrel::App
