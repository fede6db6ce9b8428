/*
 * Checks two controllers that answer a notification by sending another, and the position store
 * behind one of them. Each is pushed into the controller list ahead of the probe, so its answer is
 * sent during its own turn and reaches the probe before the request that caused it. A frame has to
 * run first, since the resume announcement and the registry are expected only after it.
 */
#include <gmock/gmock.h>

#include "tests/framework/FrameworkFixture.h"

namespace fwtest {
namespace {

using ::testing::ElementsAre;

class PauseAndRegistryTest : public FrameworkTest {};

TEST_F(PauseAndRegistryTest, StartAnnouncesResumeAndToggleFlipsTheFlag) {
  auto& pause = scene->CreateObject("Pause").AddComponent<PauseResumeController>();
  pause.isPaused = true;  // whatever the scene set, the start clears it
  app->controllers.push_back(&pause);
  AddProbe("Watcher");
  Frames(1);
  EXPECT_FALSE(app->IsGamePaused());
  EXPECT_THAT(Sequence(), ElementsAre("Watcher:GameResumed"));

  // The journal gets GamePaused first and PauseResumeToggle second, because the pause controller
  // stands before the watcher and announces from inside the delivery.
  app->Notify(Notification::PauseResumeToggle);
  EXPECT_TRUE(app->IsGamePaused());
  app->Notify(Notification::PauseResumeToggle);
  EXPECT_FALSE(app->IsGamePaused());
  app->Notify(Notification::PauseGame);
  app->Notify(Notification::PauseGame);  // no change check: announced twice
  EXPECT_TRUE(app->IsGamePaused());
  app->Notify(Notification::ResumeGame);
  // Three pauses: one from the first toggle and two from the repeated PauseGame. The three resumes
  // come from the start, the second toggle and ResumeGame.
  EXPECT_THAT(Who(Notification::GamePaused), ElementsAre("Watcher", "Watcher", "Watcher"));
  EXPECT_EQ(Who(Notification::GameResumed).size(), 3u);
  const auto seq = Sequence();
  // Skips entry 0, the resume announced at the start.
  EXPECT_THAT(std::vector<std::string>(seq.begin() + 1, seq.begin() + 4),
              ElementsAre("Watcher:GamePaused", "Watcher:PauseResumeToggle", "Watcher:GameResumed"));
}

TEST_F(PauseAndRegistryTest, RegistryKeepsFirstStoredOrderAndReplacesInPlace) {
  LocalPositionRegistry r;
  r.StorePosition("A", {1, 2, 3});
  r.StorePosition("B", {7, 8, 9});
  // The two lists run in parallel, so the second "A" overwrites index 0 and "B" keeps index 1.
  r.StorePosition("A", {4, 5, 6});
  EXPECT_THAT(r.objects, ElementsAre("A", "B"));
  EXPECT_THAT(r.positions, ElementsAre(Eng::Vec3(4, 5, 6), Eng::Vec3(7, 8, 9)));
  EXPECT_EQ(r.GetPosition("A"), Eng::Vec3(4, 5, 6));
  // An unknown name gives the zero vector, which cannot be told from a position stored at the
  // origin.
  EXPECT_EQ(r.GetPosition("never"), Eng::Vec3(0.0f));
}

TEST_F(PauseAndRegistryTest, FetchIsAnsweredBeforeTheRequestGoesOn) {
  auto& reg = scene->CreateObject("Registry").AddComponent<PositionRegistryController>();
  app->controllers.push_back(&reg);
  Probe& listener = AddProbe("Listener");
  std::vector<std::pair<std::string, Eng::Vec3>> answers;
  // The answer lives only during its delivery: read it there.
  listener.react = [&](Notification n, NotificationParam* p) {
    if (n != Notification::PositionData) return;
    // A failed ASSERT inside the lambda leaves the lambda only. The check on the number of answers
    // below catches a missing one.
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->vector3Data && p->stringData);
    answers.emplace_back(p->stringData->at(0), p->vector3Data->at(0));
  };
  journal.clear();
  Frames(1);
  ASSERT_NE(reg.registry, nullptr);

  NotificationParam record(Mode::stringData | Mode::vector3Data);
  record.stringData->push_back("door");
  record.vector3Data->push_back({1, 2, 3});
  app->Notify(Notification::RecordPositionData, &record);

  // "door" was recorded and "window" never was, yet both get an answer, the second with the zero
  // vector.
  for (const char* name : {"door", "window"}) {
    NotificationParam fetch(Mode::stringData);
    fetch.stringData->push_back(name);
    journal.clear();
    app->Notify(Notification::FetchPositionData, &fetch);
    EXPECT_THAT(Sequence(), ElementsAre("Listener:PositionData", "Listener:FetchPositionData"));
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::make_pair(std::string("door"), Eng::Vec3(1, 2, 3)));
  EXPECT_EQ(answers[1], std::make_pair(std::string("window"), Eng::Vec3(0.0f)));

  // A request without its name is passed over, not read past the end.
  NotificationParam empty(Mode::stringData);
  journal.clear();
  app->Notify(Notification::FetchPositionData, &empty);
  // Has no payload at all, unlike the request above, whose string list exists but is empty.
  app->Notify(Notification::RecordPositionData);
  EXPECT_EQ(Who(Notification::PositionData).size(), 0u);
}

}  // namespace
}  // namespace fwtest
