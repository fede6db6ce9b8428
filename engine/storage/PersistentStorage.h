#pragma once
// Where the platform keeps the player's data, and how a finished write is made to last.
// The desktop uses SDL's per-user folder; a browser page keeps a folder that is copied into
// IndexedDB. Each has its own PersistentStorage.cpp, picked by the build.
#include <string>

namespace Eng {

class PersistentStorage {
 public:
  // The per-user data folder, without a trailing separator.
  static std::string DefaultFolder();
  // After a file in the data folder was written, renamed or removed. On the desktop the
  // write itself was durable; the browser copies the folder to its storage, one copy in
  // flight at a time, and says on the console when that fails.
  static void Commit();
  // Whether this page may write the player's data: in a browser only one tab of the game
  // holds it (a lock the browser keeps, released when that tab goes). A desktop process
  // always may; between processes the folder's lock file decides.
  static bool HeldHere();
};

}  // namespace Eng
