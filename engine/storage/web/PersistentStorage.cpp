#include "engine/storage/PersistentStorage.h"

#include <emscripten.h>

// The page mounts IndexedDB's file system at the data folder and fills it before main()
// runs (engine/platform/web/storage.js); here a finished write asks for the copy back.
// Outside such a page (the tests under node write to the real disk) there is nothing to do.

// clang-format off
EM_JS(void, vantrel_storage_commit, (), {
  if (Module['vantrelStorage']) Module['vantrelStorage'].commit();
});
// clang-format on

namespace Eng {

std::string PersistentStorage::DefaultFolder() { return "/data"; }

void PersistentStorage::Commit() { vantrel_storage_commit(); }

}  // namespace Eng
