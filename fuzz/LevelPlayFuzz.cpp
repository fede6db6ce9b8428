// A level that the reader accepts is built and played for its first frames in the real
// main scene (as `--level FILE` does), with a few taps on its board.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/ScriptHooks.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/board/LevelFile.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Vantrel::Testing::TempFolder folder("vantrel-fuzz-level");
  static const bool quiet = (Eng::Log::SetQuiet(true), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Only levels the reader accepts go on the board; the rest is the reader's fuzz target.
  if (!Vantrel::Levels::LevelFile::Parse(text, "fuzz.level")) return 0;
  const std::string path = folder / "fuzz.level";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  Vantrel::Testing::GameHarness::Options o;
  o.dataFolder = folder / "data";
  o.scene.levelFile = path;
  Vantrel::Testing::GameHarness game(o);
  if (!game.built()) return 0;
  game.Frames(3);
  game.Send(Vantrel::Notification::PlayGame);
  // Taps on the first cells of the board, through the real input path.
  const auto& cellToWorld = Vantrel::App::GetCellToWorld();
  for (int i = 0; i < 4 && cellToWorld; ++i) {
    const Eng::Vec2i cell{static_cast<int>(data[i % size] % 8), static_cast<int>(data[(i + 1) % size] % 8)};
    const auto world = cellToWorld(cell);
    Eng::Camera* camera = Eng::Camera::main();
    if (!world || !camera) continue;
    const Eng::Vec3 screen = camera->WorldToScreenPoint(*world);
    if (screen.z <= 0.0f) continue;
    game.Tap({screen.x, static_cast<float>(Eng::Screen::height) - screen.y});
    game.Frames(20);
  }
  game.Frames(30);
  return 0;
}
