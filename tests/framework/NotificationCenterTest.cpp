/*
 * Checks how a notification travels from Notify through the shared controller list to the probes,
 * and what a lock does to it. Unlocked, it is delivered at once, even when sent from inside
 * another delivery. Locked, it is kept if its payload asks for queueing and dropped otherwise, and
 * UnlockNotification delivers what was kept in the order sent. The later tests cover lookup by
 * type, the pause query, and replacing the list or the root.
 */
#include <memory>

#include <gmock/gmock.h>

#include "tests/framework/FrameworkFixture.h"

namespace fwtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class NotificationCenterTest : public FrameworkTest {};

TEST_F(NotificationCenterTest, RootMakesOneCentreThatSharesItsList) {
  ASSERT_NE(app->GetNotificationCenter(), nullptr);
  // Compared by address: the centre has to see the application's own list, or controllers pushed
  // later would get nothing.
  EXPECT_EQ(app->GetNotificationCenter()->controllers, &app->GetAllControllers());
  EXPECT_EQ(GameElement::App(), app);
  EXPECT_EQ(app->GetNotificationCenter()->status, NotificationStatus::Unlocked);
}

TEST_F(NotificationCenterTest, ReentrantSendIsDeliveredWholeBeforeTheOuterGoesOn) {
  AddProbe("A");
  Probe& b = AddProbe("B");
  AddProbe("C");
  b.react = [&](Notification n, NotificationParam*) {
    // The test on n is needed because B also receives SplashLoad. Without it B would send again
    // from each delivery without end.
    if (n == Notification::GameLoaded) app->Notify(Notification::SplashLoad);
  };
  app->Notify(Notification::GameLoaded);
  EXPECT_THAT(Sequence(), ElementsAre("A:GameLoaded", "B:GameLoaded", "A:SplashLoad", "B:SplashLoad", "C:SplashLoad",
                                      "C:GameLoaded"));
}

TEST_F(NotificationCenterTest, EveryReceiverReadsTheSendersPayloadObject) {
  AddProbe("A");
  AddProbe("B");
  NotificationParam param(Mode::boolData);
  param.boolData->push_back(true);
  app->Notify(Notification::GridTileHit, &param);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].param, &param);
  EXPECT_EQ(journal[1].param, &param);
  // Sending without a payload reaches the receiver as a null pointer, so reactions have to test
  // for it.
  app->Notify(Notification::PlayGame);
  EXPECT_EQ(journal[2].param, nullptr);
}

TEST_F(NotificationCenterTest, ControllerAppendedDuringDeliveryReceivesIt) {
  Probe& a = AddProbe("A");
  a.react = [&](Notification n, NotificationParam*) {
    // The probe journals before it reacts, so the count is 1 during A's own delivery and "Late" is
    // added once. The list grows while it is being walked, and the new entry is still reached.
    if (n == Notification::PlayGame && Who(Notification::PlayGame).size() == 1) AddProbe("Late");
  };
  app->Notify(Notification::PlayGame);
  EXPECT_THAT(Who(Notification::PlayGame), ElementsAre("A", "Late"));
}

TEST_F(NotificationCenterTest, DestroyedControllerIsSkipped) {
  AddProbe("A");
  Probe& b = AddProbe("B");
  AddProbe("C");
  // The test does not take B out of the controller list, so delivery itself has to pass over the
  // entry. The reference b must not be used after this.
  scene->DestroyImmediate(b.gameObject());
  app->Notify(Notification::PlayGame);
  EXPECT_THAT(Who(Notification::PlayGame), ElementsAre("A", "C"));
}

TEST_F(NotificationCenterTest, LockedCentreDropsWhatMayNotWait) {
  AddProbe("A");
  app->LockNotification();
  app->Notify(Notification::PlayGame);  // no payload
  NotificationParam noQueue;
  app->Notify(Notification::GameOver, &noQueue);  // shouldQueue false
  EXPECT_FALSE(app->GetNotificationCenter()->isNotificationsQueued());
  app->UnlockNotification();
  // Sent after the unlock, to show that the two dropped ones do not turn up later and that
  // delivery works again.
  app->Notify(Notification::LevelComplete);
  EXPECT_THAT(Sequence(), ElementsAre("A:LevelComplete"));
}

TEST_F(NotificationCenterTest, QueuedNotificationsArriveOnceInOrderWithTheirOwnPayloads) {
  AddProbe("A");
  app->LockNotification();
  // Keeps the payloads alive, so the pointers in the journal can be compared with them. A shared
  // payload is queued as the same object, not as a copy.
  std::vector<std::shared_ptr<NotificationParam>> sent;
  for (Notification n : {Notification::StartMove, Notification::StopMove, Notification::PathComplete}) {
    auto p = std::make_shared<NotificationParam>(Mode::intData);
    p->shouldQueue = true;
    sent.push_back(p);
    app->Notify(n, p);
  }
  EXPECT_TRUE(app->GetNotificationCenter()->isNotificationsQueued());
  EXPECT_THAT(journal, IsEmpty());
  app->UnlockNotification();
  EXPECT_THAT(Sequence(), ElementsAre("A:StartMove", "A:StopMove", "A:PathComplete"));
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(journal[i].param, sent[i].get());
  EXPECT_FALSE(app->GetNotificationCenter()->isNotificationsQueued());
  app->UnlockNotification();  // nothing left to deliver twice
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(NotificationCenterTest, ARawPayloadQueuedWhileLockedIsACopyTakenWhenItWasSent) {
  std::vector<int32_t> seen;
  Probe& a = AddProbe("A");
  a.react = [&](Notification, NotificationParam* p) {
    if (p && p->intData && !p->intData->empty()) seen.push_back(p->intData->front());
  };
  app->LockNotification();
  {
    // The sender's payload lives on its stack and changes or goes before the unlock.
    NotificationParam onStack(Mode::intData);
    onStack.intData->push_back(7);
    onStack.shouldQueue = true;
    app->Notify(Notification::PathComplete, &onStack);
    // Changed after sending: the receiver has to see 7, not 8. The heap payload below goes further
    // and is freed before the unlock, yet its 9 still arrives.
    onStack.intData->front() = 8;
  }
  auto heap = std::make_unique<NotificationParam>(Mode::intData);
  heap->intData->push_back(9);
  heap->shouldQueue = true;
  app->Notify(Notification::StopMove, heap.get());
  heap.reset();
  app->UnlockNotification();
  EXPECT_THAT(Sequence(), ElementsAre("A:PathComplete", "A:StopMove"));
  EXPECT_THAT(seen, ElementsAre(7, 9));
}

TEST_F(NotificationCenterTest, EntriesQueuedDuringTheUnlockLoopAreDeliveredInTheSameLoop) {
  Probe& a = AddProbe("A");
  a.react = [&](Notification n, NotificationParam*) {
    // StopMove comes back to this same probe. Returning here keeps it from locking and queueing
    // once more.
    if (n != Notification::StartMove) return;
    app->LockNotification();
    auto later = std::make_shared<NotificationParam>();
    later->shouldQueue = true;
    app->Notify(Notification::StopMove, later);
  };
  app->LockNotification();
  auto first = std::make_shared<NotificationParam>();
  first->shouldQueue = true;
  app->Notify(Notification::StartMove, first);
  // One call delivers both: StartMove makes A lock again and queue StopMove, and the running loop
  // still picks that entry up without a second unlock.
  app->UnlockNotification();
  EXPECT_THAT(Sequence(), ElementsAre("A:StartMove", "A:StopMove"));
  EXPECT_FALSE(app->GetNotificationCenter()->isNotificationsQueued());
}

TEST_F(NotificationCenterTest, GetControllerFindsTheFirstOfAType) {
  AddProbe("A", ControllerType::UiController);
  Probe& first = AddProbe("B", ControllerType::ButtonController);
  AddProbe("C", ControllerType::ButtonController);
  // B and C both carry the type, and the earlier one in the list wins. A type that no controller
  // carries gives null.
  EXPECT_EQ(app->GetController(ControllerType::ButtonController), &first);
  EXPECT_EQ(app->GetController(ControllerType::AudioController), nullptr);
  EXPECT_FALSE(app->IsGamePaused());
}

TEST_F(NotificationCenterTest, PauseQueryIgnoresAControllerOfAnotherClassCarryingThePauseType) {
  // The type field is a plain label that any controller can carry. The pause query has to check
  // the class as well before it relies on a pause flag.
  AddProbe("Impostor", ControllerType::PauseResumeController);
  EXPECT_FALSE(app->IsGamePaused());
}

TEST_F(NotificationCenterTest, SetControllersReplacesTheSharedList) {
  Probe& a = AddProbe("A");
  Probe& b = AddProbe("B");
  app->SetControllers({&b, &a});
  app->Notify(Notification::PlayGame);
  EXPECT_THAT(Who(Notification::PlayGame), ElementsAre("B", "A"));
}

TEST_F(NotificationCenterTest, AppIsFoundAgainAfterTheRootIsReplaced) {
  EXPECT_EQ(GameElement::App(), app);
  // Takes the application with it, so app and rootObject dangle from here on. App has to answer
  // null instead of the old pointer, then find the new root.
  scene->DestroyImmediate(*rootObject);
  EXPECT_EQ(GameElement::App(), nullptr);
  auto& second = scene->CreateObject("Root2").AddComponent<ApplicationGame>();
  EXPECT_EQ(GameElement::App(), &second);
}

}  // namespace
}  // namespace fwtest
