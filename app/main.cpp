#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

int main(int argc, char** argv) {
  Eng::Scene scene;
  for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);
  Eng::Log::Info("vantrel " VANTREL_VERSION ": ran 60 frames");
  return 0;
}
