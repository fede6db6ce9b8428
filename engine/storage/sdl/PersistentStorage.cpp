#include "engine/storage/PersistentStorage.h"

#include <SDL.h>

#include <cstdlib>

namespace Eng {

std::string PersistentStorage::DefaultFolder() {
  char* p = SDL_GetPrefPath("Vantrel", "Vantrel");
  if (!p) {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/Vantrel";
  }
  std::string s(p);
  SDL_free(p);
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

void PersistentStorage::Commit() {}

}  // namespace Eng
