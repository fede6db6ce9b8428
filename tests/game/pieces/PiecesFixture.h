/*
 * Runs game pieces in a real scene and lets a test look back at what they sent. SetUp resets the
 * clock and wires the application root, tests step the scene at a fixed 60 frames a second, and
 * notifications reaching the recorder are stored with their frame and time. The scene owns the
 * objects, so the fixture's raw pointers hold only until TearDown resets it.
 */
#pragma once
// A bare scene with the application root, its containers and a recorder at the end of the
// controller list, plus helpers to put boxes and bodies into the physics world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "framework/Framework.h"

namespace piecestest {

using namespace Vantrel;

struct Heard {
  Notification notification;
  std::vector<int32_t> ints;
  std::vector<Eng::Vec3> vectors;
  std::vector<Eng::Vec2i> cells;
  int64_t frame;
  double time;
};

class Recorder : public Controller {
 public:
  std::vector<Heard> heard;
  // Copies the lists out of the parameter, so a record stays valid after the call. A null
  // parameter or a null list leaves its vector empty.
  void OnNotificationReceived(Notification n, NotificationParam* p) override {
    Heard h{n, {}, {}, {}, Eng::Time::frameCount, Eng::Time::time};
    if (p && p->intData) h.ints = *p->intData;
    if (p && p->vector3Data) h.vectors = *p->vector3Data;
    if (p && p->vector2IntData) h.cells = *p->vector2IntData;
    heard.push_back(h);
  }
  std::vector<Heard> Of(Notification n) const {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.notification == n) out.push_back(h);
    return out;
  }
};

class PiecesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    Eng::Log::SetQuiet(true);
    scene = std::make_unique<Eng::Scene>();
    scene->BeginBatch();
    Eng::SceneObject& root = scene->CreateObject("Root");
    app = &root.AddComponent<ApplicationGame>();
    gameData = &root.AddComponent<GameData>();
    timers = &root.AddComponent<TimerData>();
    app->gameData = gameData;
    app->timerData = timers;
    recorder = &scene->CreateObject("Recorder").AddComponent<Recorder>();
    app->controllers.push_back(recorder);
    scene->EndBatch();
  }
  void TearDown() override {
    // The scene goes while the log is still quiet, so whatever its destruction logs stays silent.
    scene.reset();
    Eng::Log::SetQuiet(false);
  }

  Eng::SceneObject& Box(const std::string& name, const Eng::Vec3& at, const Eng::Vec3& size, int layer) {
    Eng::SceneObject& o = scene->CreateObject(name);
    o.transform().SetPosition(at);
    o.SetLayer(layer);
    o.AddComponent<Eng::BoxCollider>().size = size;
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60.0f);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.25 s gives 15 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::unique_ptr<Eng::Scene> scene;
  ApplicationGame* app = nullptr;
  GameData* gameData = nullptr;
  TimerData* timers = nullptr;
  Recorder* recorder = nullptr;
};

}  // namespace piecestest
