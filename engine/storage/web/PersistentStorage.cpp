#include "engine/storage/PersistentStorage.h"

#include <emscripten.h>

// The page mounts IndexedDB's file system at the data folder and fills it before main()
// runs (engine/platform/web/storage.js); here a finished write asks for the copy back.
// Outside such a page (the tests under node write to the real disk) there is nothing to do.

// clang-format off
EM_JS(void, vantrel_storage_commit, (), {
  if (Module['vantrelStorage']) Module['vantrelStorage'].commit();
});
EM_JS(int, vantrel_storage_held, (), {
  var s = Module['vantrelStorage'];
  return (!s || s.held()) ? 1 : 0;
});
// clang-format on

namespace Eng {

std::string PersistentStorage::DefaultFolder() { return "/data"; }

void PersistentStorage::Commit() { vantrel_storage_commit(); }

bool PersistentStorage::HeldHere() { return vantrel_storage_held() != 0; }

}  // namespace Eng
