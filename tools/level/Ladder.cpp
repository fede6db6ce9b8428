/*
 * Turns a stage list into a measured table of chapters, holds the measures against fixed limits,
 * and checks that a document carries the same table. Load comes first and fills `stages` and
 * `chapters`; Measure then runs the solver on each stage and keeps the result in its `measures`.
 * Faults, Table and DocumentHoldsTable only read what those two left, so calling them before
 * Measure judges or prints unmeasured figures. A Load or Measure that fails stops at the first bad
 * stage and keeps the ones already handled.
 */
#include "tools/level/Ladder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/storage/Storage.h"
#include "game/board/LevelFile.h"

namespace Vantrel::Tools {
namespace {

constexpr int kMinPar = 3;          // past the first chapter
constexpr int kTrapSteps = 3;       // steps with a wrong move that make a stage a trap
constexpr int kTrapStages = 2;      // such stages in every later chapter
constexpr int kLateMedianPar = 10;  // in the last third
constexpr int kLateConfigurations = 10;

std::string StageName(const LadderStage& s, size_t index) {
  return "stage " + std::to_string(index + 1) + " (" + s.file + ")";
}

// Stream formatting drops trailing zeros, so 10.0 reads "10" and 12.5 stays "12.5", where
// std::to_string would give "12.500000".
std::string Number(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// "2 blocks", "gap": how many of a piece, the one alone unnumbered.
void Count(std::vector<std::string>& out, int n, const std::string& one, const std::string& many) {
  // Zero adds nothing, so a piece the board lacks leaves no entry.
  if (n == 1) out.push_back(one);
  if (n > 1) out.push_back(std::to_string(n) + " " + many);
}

// What a player finds on the board, in the order the chapters teach it.
std::string Pieces(const Levels::LevelDesc& d) {
  int blocks = 0, gaps = 0, planks = 0, jetties = 0, spikes = 0, guards = 0, walls = 0;
  for (const Levels::LevelSection& s : d.pieces) {
    blocks += s.kind == "block";
    planks += s.kind == "moveSwitch";
    jetties += s.kind == "turnSwitch";
    spikes += s.kind == "spikes";
    guards += s.kind == "guard";
    walls += s.kind == "wall";
    // One gap section may hold several gaps, one per "at" entry: three such entries count 3, while
    // the other kinds count one per section.
    if (s.kind == "gap")
      for (const Levels::LevelEntry& e : s.entries) gaps += e.key == "at";
  }
  bool heights = false, stars = false;
  for (const Levels::CellDesc& c : d.cells) {
    // A height on a cell without a tile does not count.
    heights = heights || (c.hasTile && c.heightSteps != 0);
    stars = stars || c.star;
  }
  std::vector<std::string> out;
  Count(out, blocks, "block", "blocks");
  Count(out, gaps, "gap", "gaps");
  if (heights) out.push_back("heights");
  Count(out, planks, "sliding plank", "sliding planks");
  Count(out, jetties, "turning jetty", "turning jetties");
  Count(out, spikes, "spike gate", "spike gates");
  Count(out, guards, "guard", "guards");
  Count(out, walls, "wall", "walls");
  if (!d.cameraTurns.empty()) out.push_back("camera turn");
  if (stars) out.push_back("stars");
  if (out.empty()) out.push_back("walk");
  std::string text;
  for (const std::string& p : out) text += (text.empty() ? "" : ", ") + p;
  return text;
}

}  // namespace

bool Ladder::Load(const std::string& contentFile, std::string& error) {
  std::string text;
  if (!Eng::Storage::ReadFile(contentFile, text, 1024 * 1024)) {
    error = contentFile + ": cannot be read";
    return false;
  }
  // With exceptions off, malformed text comes back as a discarded value, which the next test turns
  // into an error.
  const Eng::Json j = Eng::Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("stages") || !j["stages"].is_array()) {
    error = contentFile + ": no stage list";
    return false;
  }
  const std::filesystem::path dir = std::filesystem::path(contentFile).parent_path();
  for (const auto& s : j["stages"]) {
    if (!s.is_object() || !s.contains("level") || !s["level"].is_string()) {
      error = contentFile + ": a stage without a level file";
      return false;
    }
    LadderStage stage;
    stage.file = s["level"].get<std::string>();
    const std::filesystem::path p(stage.file);
    // A relative level path is taken from the content file's folder, not the working directory:
    // "data/game.json" naming "levels/a.json" gives "data/levels/a.json".
    stage.path = (p.is_absolute() ? p : dir / p).string();
    const Levels::LevelLoad level = Levels::LevelFile::Load(stage.path);
    if (!level) {
      error = level.error;
      return false;
    }
    stage.name = level.level->name;
    stage.size = std::to_string(level.level->width) + "x" + std::to_string(level.level->height);
    stage.pieces = Pieces(*level.level);
    stages.push_back(stage);
  }
  // Chapters as the stage list gives them (each from the index of its first stage); a list
  // without chapters is one chapter.
  if (j.contains("chapters") && j["chapters"].is_array())
    for (const auto& c : j["chapters"]) {
      // A malformed chapter is skipped, while a malformed stage fails the whole load.
      if (!c.is_object() || !c.contains("first") || !c["first"].is_number_integer()) continue;
      LadderChapter chapter;
      chapter.name = c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : "";
      chapter.first = c["first"].get<int>();
      chapters.push_back(chapter);
    }
  // Stage 0 must belong to a chapter: first stages 3 and 8 become 0, 3 and 8, which moves the
  // named chapters up by one number.
  if (chapters.empty() || chapters.front().first != 0) chapters.insert(chapters.begin(), {"", 0});
  // `c` only moves forward, so this relies on chapters sorted by `first`. With 0, 3 and 8, stage 2
  // stays in chapter 0 and stage 3 enters chapter 1. The inner loop may pass several chapters at
  // once: where two share a `first`, the earlier one is left without stages.
  for (size_t i = 0, c = 0; i < stages.size(); ++i) {
    while (c + 1 < chapters.size() && static_cast<int>(i) >= chapters[c + 1].first) ++c;
    stages[i].chapter = static_cast<int>(c);
  }
  return true;
}

bool Ladder::Measure(const SolveOptions& options, std::string& error) {
  for (LadderStage& s : stages) {
    s.measures = LevelSolver::Solve(s.path, options);
    // The error is tested before `solved`, because a search that gave up also leaves `solved`
    // false and would otherwise be reported as a level that cannot be won.
    if (!s.measures.error.empty()) {
      error = s.measures.error;
      return false;
    }
    if (!s.measures.solved) {
      error = s.path + ": cannot be won";
      return false;
    }
  }
  return true;
}

std::vector<std::string> Ladder::Faults() const {
  std::vector<std::string> faults;
  const size_t n = stages.size();
  for (size_t i = 0; i < n; ++i) {
    const LadderStage& s = stages[i];
    if (s.chapter > 0 && s.measures.par < kMinPar)
      faults.push_back(StageName(s, i) + ": par " + std::to_string(s.measures.par) + " after the first chapter (at least " +
                       std::to_string(kMinPar) + ")");
    // Only neighbours in one chapter are compared, so a new chapter may open easier than the last
    // one ended. Equal figures pass, and Difficulty() is already rounded to a tenth.
    if (i > 0 && stages[i - 1].chapter == s.chapter && s.measures.Difficulty() < stages[i - 1].measures.Difficulty())
      faults.push_back(StageName(s, i) + ": difficulty " + Number(s.measures.Difficulty()) + " falls below the stage before it (" +
                       Number(stages[i - 1].measures.Difficulty()) + ")");
  }
  for (size_t c = 1; c < chapters.size(); ++c) {
    int traps = 0, count = 0;
    for (const LadderStage& s : stages)
      if (s.chapter == static_cast<int>(c)) {
        ++count;
        traps += s.measures.trapSteps >= kTrapSteps;
      }
    // A chapter without stages breaks no rule.
    if (count && traps < kTrapStages) {
      const std::string name = chapters[c].name.empty() ? "" : " \"" + chapters[c].name + "\"";
      faults.push_back("chapter " + std::to_string(c + 1) + name + ": " + std::to_string(traps) +
                       " stage(s) with a wrong move at " + std::to_string(kTrapSteps) + " or more steps (at least " +
                       std::to_string(kTrapStages) + ")");
    }
  }
  // The last third: the stages from two thirds of the list on.
  const size_t late = n - n / 3;
  std::vector<int> pars;
  // The division rounds down: 10 stages give `late` = 7, so stages 8 to 10 are checked. With fewer
  // than 3 stages `late` equals `n`, and neither late rule applies.
  for (size_t i = late; i < n; ++i) {
    pars.push_back(stages[i].measures.par);
    if (stages[i].measures.configurations < kLateConfigurations)
      faults.push_back(StageName(stages[i], i) + ": " + std::to_string(stages[i].measures.configurations) +
                       " board configurations in the last third (at least " + std::to_string(kLateConfigurations) + ")");
  }
  if (!pars.empty()) {
    std::sort(pars.begin(), pars.end());
    const size_t m = pars.size();
    // An even count averages the middle two: 8, 9, 11, 14 gives 10 and passes. Dividing by 2.0
    // keeps the half, so 9 and 10 give 9.5 and fail.
    const double median = m % 2 ? pars[m / 2] : (pars[m / 2 - 1] + pars[m / 2]) / 2.0;
    if (median < kLateMedianPar)
      faults.push_back("stages " + std::to_string(late + 1) + " to " + std::to_string(n) + " (the last third): median par " +
                       Number(median) + " (at least " + std::to_string(kLateMedianPar) + ")");
  }
  return faults;
}

std::string Ladder::Table() const {
  std::ostringstream t;
  // The header, the rule below it and the rows each spell out the same 14 columns, so a new column
  // goes into all three. Any change of wording here also makes DocumentHoldsTable fail until the
  // document is updated.
  t << "| # | chapter | file | name | size | pieces | par | all-stars par | states | configurations | board-changing moves | "
       "steps with a wrong move | dead ends | difficulty |\n";
  t << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (size_t i = 0; i < stages.size(); ++i) {
    const LadderStage& s = stages[i];
    const SolveResult& m = s.measures;
    // The chapter is named on its first row only, so that the table reads as the ladder.
    std::string chapter;
    if (i == 0 || stages[i - 1].chapter != s.chapter) {
      // Load gives every stage a valid chapter index, so this lookup needs no check.
      const LadderChapter& c = chapters[static_cast<size_t>(s.chapter)];
      chapter = c.name.empty() ? std::to_string(s.chapter + 1) : c.name;
    }
    const std::string file = std::filesystem::path(s.file).stem().string();
    // A negative all-stars par means no win holding every star was found, or the level has no
    // stars; it prints as "-".
    t << "| " << i + 1 << " | " << chapter << " | " << file << " | " << s.name << " | " << s.size << " | " << s.pieces << " | "
      << m.par << " | " << (m.allStarsPar < 0 ? std::string("-") : std::to_string(m.allStarsPar)) << " | " << m.states
      << " | " << m.configurations << " | " << m.changingMoves << " | " << m.trapSteps << " | " << m.deadEnds << " | "
      << Number(m.Difficulty()) << " |\n";
  }
  return t.str();
}

bool Ladder::DocumentHoldsTable(const std::string& docFile, std::string& error) const {
  std::string doc;
  if (!Eng::Storage::ReadFile(docFile, doc, 4 * 1024 * 1024)) {
    error = docFile + ": cannot be read";
    return false;
  }
  const std::string table = Table();
  // The table must appear as one unbroken run, character for character; text before and after it
  // does not matter.
  if (doc.find(table) != std::string::npos) return true;
  // Name the first row the document lacks, so that the one stale figure shows.
  std::istringstream rows(table);
  std::string row;
  // std::getline strips the line end, and the search puts it back so that a row must match to its
  // last character.
  while (std::getline(rows, row))
    if (doc.find(row + "\n") == std::string::npos) {
      error = docFile + ": its chapter table differs from the stage list's at the row\n  " + row;
      return false;
    }
  // Reached when each row occurs somewhere but not as one block, for instance with an extra row in
  // between.
  error = docFile + ": its chapter table has rows the stage list does not (or in another order)";
  return false;
}

}  // namespace Vantrel::Tools
