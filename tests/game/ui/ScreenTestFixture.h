/*
 * Sets up a fresh scene for each test and offers helpers to register controllers, send
 * notifications, advance time and ask what was heard. Controllers receive notifications in the
 * order they were added, so Listen belongs after the AddController calls. Send passes a
 * notification to the application, the Recorder stores what reaches it, and Names, Count and First
 * read that store.
 */
#pragma once
// A bare scene with the application root, its containers and a recorder at the end of the
// controller list: enough for the camera, screen, settings and analytics controllers to be
// driven by notifications and frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/Framework.h"
#include "game/flow/LevelCommonData.h"

namespace screenstest {

using namespace Vantrel;
using ProjectUtility::Engine::Editable::DataRelated::LevelCommonData;

struct Heard {
  Notification notification;
  std::vector<int32_t> ints;
  double time;
};

class Recorder : public Controller {
 public:
  std::vector<Heard> heard;
  void OnNotificationReceived(Notification n, NotificationParam* p) override {
    Heard h{n, {}, Eng::Time::time};
    // The integers are copied because the parameter may be a local of the sender. Without a
    // parameter or its list, ints stays empty.
    if (p && p->intData) h.ints = *p->intData;
    heard.push_back(h);
  }
};

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    Eng::Log::SetQuiet(true);
    scene = std::make_unique<Eng::Scene>();
    scene->BeginBatch();
    Eng::SceneObject& root = scene->CreateObject("Root");
    app = &root.AddComponent<ApplicationGame>();
    progress = &root.AddComponent<LevelCommonData>();
    gameData = &root.AddComponent<GameData>();
    app->commonData = progress;
    app->levelCommonData = progress;
    app->gameData = gameData;
    scene->EndBatch();
  }
  void TearDown() override {
    // The scene owns the objects behind the raw pointers below, so they are invalid from here on.
    // It goes while the log is still quiet.
    scene.reset();
    Eng::Log::SetQuiet(false);
  }

  template <class T>
  T& AddController(const std::string& name) {
    T& c = scene->CreateObject(name).AddComponent<T>();
    app->controllers.push_back(&c);
    return c;
  }
  // Appended last, so it hears each notification after every other controller.
  Recorder& Listen() {
    if (!recorder) recorder = &AddController<Recorder>("Recorder");
    return *recorder;
  }
  void Send(Notification n, NotificationParam* p = nullptr) { app->Notify(n, p); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60.0f);
  }
  // Adding 0.5 rounds to the nearest frame: 0.45 s gives 27 frames, even if the float product
  // falls just short of 27.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::vector<Notification> Names() const {
    std::vector<Notification> out;
    if (recorder)
      for (const Heard& h : recorder->heard) out.push_back(h.notification);
    return out;
  }
  int Count(Notification n) const {
    int c = 0;
    if (recorder)
      for (const Heard& h : recorder->heard) c += h.notification == n;
    return c;
  }
  // Gives null when nothing matches or nobody listens. The pointer leads into the heard vector, so
  // a further notification or a clear can invalidate it.
  const Heard* First(Notification n) const {
    if (recorder)
      for (const Heard& h : recorder->heard)
        if (h.notification == n) return &h;
    return nullptr;
  }

  std::unique_ptr<Eng::Scene> scene;
  ApplicationGame* app = nullptr;
  LevelCommonData* progress = nullptr;
  GameData* gameData = nullptr;
  Recorder* recorder = nullptr;
};

}  // namespace screenstest
