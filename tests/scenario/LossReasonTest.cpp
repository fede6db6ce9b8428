// The loss screen says why the level was lost, as the board's own events tell it, played on
// small boards through the real game: the line under "OH NO!" names the loss that happened,
// also when another loss came just before it in the same run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scenario/PiecesScenarioFixture.h"

namespace piecesscenario {
namespace {

class LossReason : public PiecesScenarioBase {
 public:
  using PiecesScenarioBase::agent;
  using PiecesScenarioBase::game;
  using PiecesScenarioBase::TapBlock;
  using PiecesScenarioBase::TapCell;
  using PiecesScenarioBase::tile;

 protected:
  // The line under the title once the loss screen is up; empty when it never comes.
  std::string ReasonShown() {
    if (!game->RunUntil([&] { return game->Shows("LossReason"); }, 8.0f)) return "";
    return game->WidgetText("LossReason");
  }
  float ScreenTop(const std::string& name) {
    Eng::SceneObject* w = game->Widget(name);
    return w ? w->GetComponent<Eng::RectTransform>()->ScreenBounds().max().y : -1.0f;
  }
};

// One loss on the board, and the line it must show.
struct Loss {
  std::function<void(LossReason&)> play;
  const char* line;
};
struct Case {
  const char* level;
  std::vector<Loss> losses;  // one after the other in one run, TRY AGAIN between them
};

void PushTheBlock(LossReason& t) { t.TapBlock(); }
// The walk's checks keep the character off the water; a tile taken away under a walk in
// progress is the one way to end it there.
void TileGoesUnderTheWalk(LossReason& t) {
  t.TapCell(0, 1);
  ASSERT_TRUE(t.game->RunUntil([&] { return t.agent()->IsWalking(); }, 1.0f));
  t.tile(0, 1)->gameObject().SetActive(false);
}

TEST_F(LossReason, EachLossShowsItsOwnLineUnderTheTitle) {
  const Case cases[] = {
      {"guard", {{[](LossReason& t) { t.TapCell(4, 0); }, "A guard saw you"}}},
      // A line left over from the loss before would show here.
      {"water",
       {{PushTheBlock, "The block sank in the water"},
        {TileGoesUnderTheWalk, "You fell into the water"},
        {PushTheBlock, "The block sank in the water"}}},
  };
  for (const Case& c : cases) {
    Start(c.level);
    for (size_t i = 0; i < c.losses.size(); ++i) {
      SCOPED_TRACE(std::string(c.level) + ", loss " + std::to_string(i + 1));
      if (i > 0) {
        TapWidget("TryAgainButton");
        ASSERT_TRUE(game->RunUntil([&] { return !game->Shows("LossReason") && game->gameData().canMove; }, 6.0f));
        ASSERT_TRUE(Settle());
      }
      c.losses[i].play(*this);
      EXPECT_EQ(ReasonShown(), c.losses[i].line);
      ASSERT_EQ(game->WidgetText("Title"), "OH NO!");
      EXPECT_LT(ScreenTop("LossReason"), ScreenTop("Title")) << "the line stands under the title";
    }
  }
}

}  // namespace
}  // namespace piecesscenario
