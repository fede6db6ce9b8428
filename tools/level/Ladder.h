#pragma once
// The rules a stage list must keep so that the game grows as a ladder, checked on what the
// solver measures of each stage: past the first chapter no stage is won in fewer than 3
// moves; every later chapter has at least two stages whose par route offers a wrong move
// that does not lose at once at three or more of its steps; the last third of the game has
// a median par of at least 10 and at least 10 board configurations in every stage; and the
// difficulty figure never falls from one stage to the next inside a chapter.
#include <string>
#include <vector>

#include "tools/level/LevelSolver.h"

namespace Vantrel::Tools {

struct LadderStage {
  std::string file;      // as the stage list names it
  std::string path;      // the file to read
  int chapter = 0;
  std::string name;      // the level's own name
  std::string size;      // the map, columns x rows
  std::string pieces;    // what is on the board, "2 blocks, gap, guard"
  SolveResult measures;
};

struct LadderChapter {
  std::string name;
  int first = 0;  // index of its first stage
};

class Ladder {
 public:
  // Reads the stage list and its chapters from a content file (game.json); false with
  // `error` when it cannot.
  bool Load(const std::string& contentFile, std::string& error);
  // Solves every stage; false with `error` when one cannot be searched or won.
  bool Measure(const SolveOptions& options, std::string& error);
  // The rules broken, each naming the stage (or the chapter) that breaks it.
  std::vector<std::string> Faults() const;
  // The chapter table for docs/levels.md (Markdown).
  std::string Table() const;
  // Whether the document holds Table() as it stands (its rows in full, in order); false
  // with `error` naming the first row that differs.
  bool DocumentHoldsTable(const std::string& docFile, std::string& error) const;

  std::vector<LadderStage> stages;
  std::vector<LadderChapter> chapters;
};

}  // namespace Vantrel::Tools
