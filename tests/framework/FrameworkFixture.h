/*
 * Gives each test a new scene whose root object carries an ApplicationGame, with engine time reset
 * and logging quiet. Probes added to the application's controller list write what they receive
 * into one journal, so its order is the order of delivery across the probes. Who and Sequence turn
 * that journal into strings to compare, and Frames moves the scene on.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/Framework.h"

namespace fwtest {

using namespace Vantrel;

// The payload is kept as the bare pointer that was delivered. Compare it freely, but read through
// it only while the sender's object is alive.
struct Received {
  std::string controller;
  Notification notification;
  NotificationParam* param;
};

// A controller that writes what it receives into a shared journal and may react.
class Probe : public Controller {
 public:
  std::string label;
  std::vector<Received>* journal = nullptr;
  std::function<void(Notification, NotificationParam*)> react;

  void OnNotificationReceived(Notification n, NotificationParam* p) override {
    // Written before the reaction runs, so anything the reaction sends appears after this entry.
    if (journal) journal->push_back({label, n, p});
    if (react) react(n, p);
  }
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Eng::Time::Reset();
    Eng::Log::SetQuiet(true);
    scene = std::make_unique<Eng::Scene>();
    rootObject = &scene->CreateObject("Root");
    app = &rootObject->AddComponent<ApplicationGame>();
  }
  void TearDown() override {
    scene.reset();
    Eng::Log::SetQuiet(false);
  }

  Probe& AddProbe(const std::string& label, ControllerType type = ControllerType::None) {
    auto& p = scene->CreateObject(label).AddComponent<Probe>();
    p.label = label;
    p.type = type;
    p.journal = &journal;
    // Probes join the list in the order of the calls, and the tests rely on that order for
    // delivery.
    app->controllers.push_back(&p);
    return p;
  }
  std::vector<std::string> Who(Notification n) const {
    std::vector<std::string> out;
    for (const auto& r : journal)
      if (r.notification == n) out.push_back(r.controller);
    return out;
  }
  std::vector<std::string> Sequence() const {
    std::vector<std::string> out;
    for (const auto& r : journal) out.push_back(r.controller + ":" + NotificationName(r.notification));
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60.0f);
  }

  std::unique_ptr<Eng::Scene> scene;
  Eng::SceneObject* rootObject = nullptr;
  ApplicationGame* app = nullptr;
  std::vector<Received> journal;
};

}  // namespace fwtest
