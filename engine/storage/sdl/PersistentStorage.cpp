#include "engine/storage/PersistentStorage.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/storage/Storage.h"

namespace Eng {

std::string PersistentStorage::DefaultFolder() {
  if (char* p = SDL_GetPrefPath("Vantrel", "Vantrel")) {
    std::string s(p);
    SDL_free(p);
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
    return s;
  }
  // SDL could not give it (no HOME, or it could not create the folder): the same folder
  // by the same rule, so an existing save is still found.
  return Storage::FallbackDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// Every write was flushed to disk before its rename, and the rename itself after it.
void PersistentStorage::Commit() {}

bool PersistentStorage::HeldHere() { return true; }

}  // namespace Eng
