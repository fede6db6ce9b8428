#pragma once
// The file layer under the save/load controller: the one save file "gameData.pel" in the
// persistent data folder. Writes replace the file atomically, so a crash or power loss
// mid-save leaves the previous save whole.
#include <string>

namespace Vantrel::Scripts::DataRelated {

class FileIO {
 public:
  static constexpr const char* kFileName = "gameData.pel";
  static constexpr const char* kCorruptSuffix = ".corrupt";

  static std::string FilePath();
  // Creates or replaces the file; false when it could not be written.
  static bool WriteData(const std::string& dataStream);
  // The whole file, or an empty text when it does not exist (or cannot be read).
  static std::string ReadData();
  // Tells a file that cannot be read apart from an empty one.
  static bool TryReadData(std::string& out);
  static bool FileExists();
  // Moves a broken save out of the way ("gameData.pel.corrupt", replacing an older one).
  static bool SetAside();
};

}  // namespace Vantrel::Scripts::DataRelated
