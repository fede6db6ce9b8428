/*
 * Checks the list, number, letter and string helpers, the small stack, the scene search and the
 * data containers. Most cases are about edges: missing elements, empty input, values outside an
 * enum and destroyed objects. These tests use no shared fixture, so each one builds its own scene
 * where it needs one and sets the log or the random seed itself.
 */
#include <optional>

#include <gmock/gmock.h>

#include "framework/utility/SceneSearch.h"
#include "framework/utility/Utility.h"
#include "tests/framework/FrameworkFixture.h"

namespace fwtest {
namespace {

using namespace ProjectUtility::Engine::Core::Utility;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(UtilityTest, RemoveNextAndPrevious) {
  struct Case {
    bool next;
    char t;
    std::optional<char> removed;
    std::vector<char> left;
  };
  // Removing next to 'b' takes 'c' or 'a'. At the end of the list on that side, or for a letter
  // not in it, the result is empty and the list stays as it was.
  const std::vector<Case> cases = {
      {true, 'b', 'c', {'a', 'b'}},        {true, 'c', std::nullopt, {'a', 'b', 'c'}},
      {true, 'x', std::nullopt, {'a', 'b', 'c'}}, {false, 'b', 'a', {'b', 'c'}},
      {false, 'a', std::nullopt, {'a', 'b', 'c'}}, {false, 'x', std::nullopt, {'a', 'b', 'c'}},
  };
  for (const auto& c : cases) {
    // Made anew for each case, because the helpers change the list in place.
    std::vector<char> list{'a', 'b', 'c'};
    auto got = c.next ? RemoveNext(list, c.t) : RemovePrevious(list, c.t);
    EXPECT_EQ(got, c.removed) << (c.next ? "next " : "previous ") << c.t;
    EXPECT_EQ(list, c.left) << (c.next ? "next " : "previous ") << c.t;
  }
}

TEST(UtilityTest, ListHelpers) {
  std::vector<int> list{1, 2, 3, 2};
  EXPECT_EQ(FindIndexOf(list, 2), 1);
  EXPECT_EQ(FindIndexOf(list, 9), -1);
  // Takes out the first 2 only, so the one at the end stays.
  RemoveFirst(list, 2);
  EXPECT_THAT(list, ElementsAre(1, 3, 2));
  // The 9 is not in the list and is ignored.
  RemoveList(list, {3, 9});
  EXPECT_THAT(list, ElementsAre(1, 2));
  AddList(list, {5});
  EXPECT_THAT(list, ElementsAre(1, 2, 5));
  std::vector<int> empty;
  // Adding to an empty list does nothing, so this helper cannot be used to fill one from scratch.
  AddList(empty, {5});
  EXPECT_THAT(empty, IsEmpty());
  EXPECT_THAT(ReverseList(list), ElementsAre(5, 2, 1));
  // The result holds the two passed lists one after the other. The 5 that was in the list is not
  // in it.
  EXPECT_THAT(Add(list, {1}, {2, 3}), ElementsAre(1, 2, 3));
  EXPECT_EQ(ToString(std::vector<int>{1, 2, 3}), "1, 2, 3");
  EXPECT_EQ(ToString(std::vector<int>{}), "");
  EXPECT_EQ(Reverse(std::string("abc")), "cba");
}

TEST(UtilityTest, ShuffleKeepsTheElementsAndFollowsTheSeed) {
  std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
  Eng::Random::Seed(7);
  Shuffle(a);
  // The generator is shared, so it has to be seeded again to repeat the same shuffle.
  Eng::Random::Seed(7);
  Shuffle(b);
  EXPECT_EQ(a, b);
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_THAT(sorted, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST(UtilityTest, NumbersAndLetters) {
  // The bounds may come in either order, and both ends are excluded.
  EXPECT_TRUE(Between(5, 10, 0));
  EXPECT_FALSE(Between(10, 0, 10));
  EXPECT_FALSE(Between(0, 0, 10));
  EXPECT_FLOAT_EQ(Remap(5, 0, 10, 0, 100), 50.0f);
  // The letters are random, so each kind is drawn fifty times.
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(std::isupper(GetRandomLetterAsCharacter(LetterGetType::Capital)));
    EXPECT_TRUE(std::islower(GetRandomLetterAsCharacter(LetterGetType::Small)));
    EXPECT_TRUE(std::isalpha(GetRandomLetterAsCharacter(LetterGetType::Either)));
  }
  // A value outside the enum gives an empty string here and a space in the character form.
  EXPECT_EQ(GetRandomLetterAsString(static_cast<LetterGetType>(9)), "");
  EXPECT_EQ(GetRandomLetterAsCharacter(static_cast<LetterGetType>(9)), ' ');
}

TEST(UtilityTest, SubWordIndices) {
  Eng::Log::SetQuiet(true);
  // Lists the index of each letter of each match: "ab" stands at 1 and 2, then at 4 and 5.
  EXPECT_THAT(GetSubWordIndices("xabyab", "ab"), ElementsAre(1, 2, 4, 5));
  EXPECT_THAT(GetSubWordIndices("aaab", "aab"), IsEmpty());  // missed inside a failed partial match
  EXPECT_THAT(GetSubWordIndices("abc", "x"), IsEmpty());
  Eng::Log::SetQuiet(false);
}

TEST(UtilityTest, StackOnEmptyAnswersNothing) {
  StackPellin<int> s;
  EXPECT_EQ(s.Pop(), std::nullopt);
  EXPECT_EQ(s.Peek(), std::nullopt);
  s.Push(1);
  s.Push(2);
  // Peek leaves the element in place, so the Pop below returns the same 2.
  EXPECT_EQ(s.Peek(), 2);
  EXPECT_TRUE(s.Contains(1));
  EXPECT_EQ(s.Pop(), 2);
  s.ClearStack();
  EXPECT_TRUE(s.IsStackEmpty());
}

class Marker : public Eng::Component {};

TEST(UtilityTest, SceneSearchListsRootsOrTheirDirectChildren) {
  Eng::Scene scene;
  auto& carrying = scene.CreateObject("carrying");
  carrying.AddComponent<Marker>();
  auto& parent = scene.CreateObject("parent");
  auto& child = scene.CreateObject("child", &parent.transform());
  child.AddComponent<Marker>();
  // Two levels under the parent, so its marker is not found. The search looks at roots and their
  // direct children and returns the objects that carry the component themselves.
  auto& grand = scene.CreateObject("grand", &scene.CreateObject("mid", &parent.transform()).transform());
  grand.AddComponent<Marker>();
  scene.CreateObject("bare");
  auto r = FindObjectsCarrying<Marker>(scene);
  EXPECT_THAT(r.objects, ElementsAre(&carrying, &child));
  EXPECT_EQ(r.numberOfObjects, 2);
}

TEST(UtilityTest, ShowAndHideSkipEmptyReferences) {
  Eng::Scene scene;
  auto& o = scene.CreateObject("o");
  auto& m = o.AddComponent<Marker>();
  // Hiding through a component switches off the object it sits on.
  ComponentExtensions::Hide(&m);
  EXPECT_FALSE(o.activeSelf());
  ComponentExtensions::Show(&o);
  EXPECT_TRUE(o.activeSelf());
  // Taken while the object is alive. Destroying the object empties it, which makes the Show below
  // harmless.
  Eng::Ref<Eng::SceneObject> ref(&o);
  scene.DestroyImmediate(o);
  ComponentExtensions::Show(ref);  // empty now: nothing happens
  ComponentExtensions::Hide(static_cast<Eng::SceneObject*>(nullptr));
}

TEST(DataContainersTest, StageNumbersAndFreshGameState) {
  Eng::Scene scene;
  auto& stages = scene.CreateObject("stages").AddComponent<StageData>();
  stages.UpdateLevelNo();
  EXPECT_TRUE(stages.stages.empty());
  stages.stages.resize(3);
  // Numbers are the index plus one, so three stages get 1 to 3. With no stages the call above
  // changes nothing.
  stages.UpdateLevelNo();
  EXPECT_EQ(stages.stages[0].levelNo, 1);
  EXPECT_EQ(stages.stages[2].levelNo, 3);
  auto& game = scene.CreateObject("game").AddComponent<GameData>();
  EXPECT_FALSE(game.canMove);
  EXPECT_TRUE(game.currentTile.IsEmpty());
}

}  // namespace
}  // namespace fwtest
