// The chapters of the stage list: how they are read, what they cover, what is refused.
#include <gtest/gtest.h>

#include <string>

#include "app/GameContent.h"

namespace {

using namespace ProjectUtility::Engine::Editable::DataRelated;

// What one Parse call leaves behind. The tests check ok before they look at stages, and print
// error when it is false.
struct Parsed {
  bool ok = false;
  std::string error;
  StageData stages;
};

// A content file of five stages with `chapters` as given (nothing when empty).
void Parse(const std::string& chapters, Parsed& p) {
  // The root object stays open here, and the brace added last closes it. The level names are never
  // opened by these tests, which only look at the list.
  std::string text = R"({"stages": [{"level": "a.level"}, {"level": "b.level"}, {"level": "c.level"},
                                    {"level": "d.level"}, {"level": "e.level"}])";
  // The chapters text is pasted in raw, so a case can pass the wrong JSON type. An empty string
  // leaves the field out, which is accepted, while "[]" writes an empty list, which is refused.
  if (!chapters.empty()) text += R"(, "chapters": )" + chapters;
  text += "}";
  LevelCommonData progress;
  TimerData timers;
  // The text is already in memory, and the path serves as the prefix expected on error messages.
  p.ok = Vantrel::App::ParseGameContent(text, "/c/game.json", p.stages, progress, timers, p.error);
}

TEST(GameContentChapters, EachStageLiesInOneChapter) {
  Parsed p;
  Parse(R"([{"name": "Walk", "first": 0}, {"name": "Push", "first": 2}, {"name": "Guards", "first": 4}])", p);
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.stages.chapters.size(), 3u);
  EXPECT_EQ(p.stages.chapters[1].name, "Push");
  // Chapters begin at stages 0, 2 and 4, so stages 0 and 1 give chapter 0, stages 2 and 3 give
  // chapter 1, and stage 4 gives chapter 2.
  const size_t expected[] = {0, 0, 1, 1, 2};
  for (int32_t s = 0; s < 5; ++s) EXPECT_EQ(p.stages.ChapterOf(s), expected[s]) << "stage " << s;
  // The end is one past the chapter's last stage: chapter 0 ends where chapter 1 begins, and the
  // last chapter ends at the stage count, 5.
  EXPECT_EQ(p.stages.ChapterEnd(0), 2);
  EXPECT_EQ(p.stages.ChapterEnd(2), 5);
}

TEST(GameContentChapters, AListWithoutChaptersIsOne) {
  Parsed p;
  Parse("", p);
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.stages.chapters.size(), 1u);
  EXPECT_EQ(p.stages.chapters[0].firstStage, 0);
  EXPECT_EQ(p.stages.ChapterEnd(0), 5);
}

TEST(GameContentChapters, FaultsAreNamedByField) {
  struct Case {
    const char* chapters;
    const char* error;
  } cases[] = {
      {R"([])", "chapters: expected a list of at least one chapter"},
      {R"({"name": "Walk"})", "chapters: expected a list of at least one chapter"},
      {R"([{"name": "Walk", "first": 1}])", "chapters[0].first: the first chapter must begin at stage 0"},
      {R"([{"name": "Walk", "first": 0}, {"name": "Push", "first": 0}])",
       "chapters[1].first: must be after the chapter before it (0)"},
      {R"([{"name": "Walk", "first": 0}, {"name": "Push", "first": 5}])",
       "chapters[1].first: must be the index of a stage (0..4)"},
      {R"([{"name": "Walk", "first": 0}, {"name": "Push"}])",
       "chapters[1].first: expected the index of the chapter's first stage"},
      {R"([{"name": "Walk", "first": "2"}])", "chapters[0].first: expected a whole number"},
      {R"([{"name": "", "first": 0}])", "chapters[0].name: expected the chapter's name"},
      {R"([{"name": "Walk", "first": 0, "stages": 2}])", "chapters[0].stages: unknown field"},
  };
  for (const Case& c : cases) {
    Parsed p;
    Parse(c.chapters, p);
    EXPECT_FALSE(p.ok) << c.chapters;
    // The whole message is compared, so a change of wording or of the field path in the parser
    // needs the same change in this table.
    EXPECT_EQ(p.error, std::string("/c/game.json: ") + c.error) << c.chapters;
  }
}

}  // namespace
