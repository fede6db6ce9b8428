#pragma once
// The file layer under the save/load controller: the one save file "gameData.pel" in the
// persistent data folder. Writes replace the file atomically, so a crash or power loss
// mid-save leaves the previous save whole.
#include <cstddef>
#include <string>

#include "engine/storage/Storage.h"

namespace Vantrel::Scripts::DataRelated {

class FileIO {
 public:
  static constexpr const char* kFileName = "gameData.pel";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  static constexpr const char* kLockName = "gameData.pel.lock";
  // A save is a few hundred bytes; anything near this is not one.
  static constexpr size_t kMaxBytes = 64 * 1024;

  static std::string FilePath();
  // Creates or replaces the file; false, with the reason in `error`, when it could not.
  static bool WriteData(const std::string& dataStream, std::string* error = nullptr);
  // The whole file, or an empty text when it does not exist or cannot be read.
  static std::string ReadData();
  // Tells a missing file, one too large to be a save, and one that cannot be read apart.
  static Eng::ReadResult Read(std::string& out);
  static bool FileExists();
  // Keeps the file as it is under a name of its own ("gameData.pel.corrupt", then
  // ".corrupt.2", ...); an older copy is never replaced. The name, or empty when no copy
  // could be made (the reason in `error`).
  static std::string KeepAside(std::string* error = nullptr);
  // Removes temporary files left by a copy of the game that died mid-save. Only the copy
  // that holds the folder's lock may call it.
  static void RemoveLeftovers();
};

}  // namespace Vantrel::Scripts::DataRelated
