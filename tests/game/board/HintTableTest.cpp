// The hint table's reading and what it answers for a state and the tile the character is on.
#include "game/board/HintTable.h"

#include <gtest/gtest.h>

using Vantrel::Scripts::Elements::Hint;
using Vantrel::Scripts::Elements::HintTable;

namespace {

const char* kTable =
    "# a comment\n"
    "00000000000000a1 walk 3 4,2\n"
    "00000000000000a2 push 2 1,1 2,1 3,1\n"
    "00000000000000a3 walk 2 6,0 from 0,2 walk 2 6,0 from 1,2\n"
    "00000000000000a4 push 2 9,1 10,1 11,1 from 4,3\n"
    "00000000000000a5 none\n"
    "00000000000000a6 walk 4 5,5 push 3 1,0 2,0 3,0\n";

struct Case {
  uint64_t key;
  Eng::Vec2i cell;
  Hint::Kind kind;
  Eng::Vec2i where;  // walk: the tile; push: the block
  Eng::Vec2i destination;
  int movesLeft;
};

TEST(HintTable, AnswersForTheTileTheCharacterIsOn) {
  HintTable table;
  std::string error;
  ASSERT_TRUE(table.Parse(kTable, error)) << error;
  EXPECT_EQ(table.size(), 6u);
  const Case cases[] = {
      {0xa1, {0, 0}, Hint::Kind::Walk, {4, 2}, {0, 0}, 3},   // a walk good from anywhere
      {0xa2, {1, 1}, Hint::Kind::Push, {2, 1}, {3, 1}, 2},   // on the push's tile: the push
      {0xa2, {0, 1}, Hint::Kind::Walk, {1, 1}, {0, 0}, 3},   // elsewhere: the walk there first
      {0xa3, {1, 2}, Hint::Kind::Walk, {6, 0}, {0, 0}, 2},   // a walk safe from this tile
      {0xa3, {0, 0}, Hint::Kind::Walk, {0, 2}, {0, 0}, 3},   // ... and from elsewhere its tile first
      {0xa4, {9, 1}, Hint::Kind::Push, {10, 1}, {11, 1}, 2},
      {0xa4, {4, 3}, Hint::Kind::Walk, {9, 1}, {0, 0}, 3},   // the walk to the push's tile from its safe tile
      {0xa4, {1, 0}, Hint::Kind::Walk, {4, 3}, {0, 0}, 4},   // from elsewhere: to the safe tile first
      {0xa5, {0, 0}, Hint::Kind::NoWin, {0, 0}, {0, 0}, 0},
      {0xa6, {1, 0}, Hint::Kind::Push, {2, 0}, {3, 0}, 3},   // the cheaper of two choices
      {0xa6, {7, 7}, Hint::Kind::Walk, {5, 5}, {0, 0}, 4},   // a tie: the first listed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << std::dec << " at " << c.cell.x << "," << c.cell.y);
    const auto hint = table.Find(c.key, c.cell);
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(hint->kind, c.kind);
    EXPECT_EQ(hint->movesLeft, c.movesLeft);
    if (c.kind == Hint::Kind::Walk) EXPECT_EQ(hint->cell, c.where);
    if (c.kind == Hint::Kind::Push) {
      EXPECT_EQ(hint->block, c.where);
      EXPECT_EQ(hint->destination, c.destination);
    }
  }
  // A state the table does not know gets no hint at all, never a wrong one.
  EXPECT_FALSE(table.Find(0xb1, {0, 0}).has_value());
}

TEST(HintTable, RefusesWhatIsNotATableNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"00000000000000a1 walk 3 4,2\nzz walk 1 1,1\n", "2: "},
      {"00000000000000a1 walk 0 4,2\n", "1: walk wants"},
      {"00000000000000a1 walk 3 4\n", "1: walk wants"},
      {"00000000000000a1 push 3 1,1 2,1\n", "1: push wants"},
      {"00000000000000a1 jump 3 1,1\n", "1: unknown choice"},
      {"00000000000000a1\n", "1: state 00000000000000a1 has no choice"},
      {"00000000000000a1 none walk 1 1,1\n", "1: \"none\" stands alone"},
      {"00000000000000a1 walk 1 1,1 from\n", "1: from wants"},
      {"00000000000000a1 none\n00000000000000a1 none\n", "2: state 00000000000000a1 is listed twice"},
  };
  for (const auto& [text, start] : cases) {
    HintTable table;
    std::string error;
    EXPECT_FALSE(table.Parse(text, error)) << text;
    EXPECT_EQ(error.rfind(start, 0), 0u) << text << " gave: " << error;
    EXPECT_EQ(table.size(), 0u);
  }
}

TEST(HintTable, LivesBesideItsLevel) {
  EXPECT_EQ(HintTable::PathFor("content/levels/13-corner.level"), "content/levels/13-corner.hints");
  HintTable table;
  std::string error;
  EXPECT_FALSE(table.Load("no/such/13-corner.hints", error));
  EXPECT_EQ(error.rfind("no/such/13-corner.hints: ", 0), 0u) << error;
}

}  // namespace
