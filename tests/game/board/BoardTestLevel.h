#pragma once
// A level built from text into a bare scene (no application root), with the authoring
// steps and the graph scan run as stage creation runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "game/board/GridElements.h"
#include "game/board/GridTile.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelElement.h"
#include "game/board/LevelFile.h"

namespace BoardTest {

using Vantrel::Scripts::Elements::GridElements;
using Vantrel::Scripts::Elements::GridTile;
using Vantrel::Scripts::Elements::LevelElement;

inline std::string LevelText(const std::string& map, const std::string& extra = "") {
  return "map\n" + map + "end\nboat\n at -2 0\n to -8 0\nend\ncamera\n default 1 -4 9\nend\nfinalPos -2 0\n" + extra;
}

struct BuiltLevel {
  std::unique_ptr<Eng::Scene> scene = std::make_unique<Eng::Scene>();
  Vantrel::Levels::LevelDesc desc;
  LevelElement* level = nullptr;
  GridElements* grid = nullptr;

  explicit BuiltLevel(const std::string& text) {
    Eng::Log::SetQuiet(true);  // the grid scan names every tile it finds
    scene->Service<Eng::Renderer>().SetBackend(nullptr);
    auto load = Vantrel::Levels::LevelFile::Parse(text, "test.level");
    EXPECT_TRUE(load) << load.error;
    if (!load) return;
    desc = *load.level;
    auto tmpl = Vantrel::Board::LevelBuilder::Build(desc);
    Eng::TemplateInstance copy = tmpl->Instantiate(*scene);
    level = copy.root()->GetComponent<LevelElement>();
    Vantrel::Board::LevelBuilder::Prepare(*level);
    grid = level->gridElements.Get();
  }
  ~BuiltLevel() {
    scene.reset();
    Eng::Log::SetQuiet(false);
  }
  Eng::Pathfinder& nav() { return scene->Service<Eng::Pathfinder>(); }
  Eng::PhysicsWorld& physics() { return scene->Service<Eng::PhysicsWorld>(); }
  GridTile* tile(int x, int y) const { return grid->GetGrid(x, y); }
  // The tile object built for a map cell, found by name (independent of the scan).
  GridTile* built(int x, int y) const {
    for (Eng::SceneObject* o : scene->Objects())
      if (o->name == "Tile " + std::to_string(x) + "_" + std::to_string(y)) return o->GetComponent<GridTile>();
    return nullptr;
  }
};

}  // namespace BoardTest
