/*
 * Reads, writes and copies resolve the save's path on each call and go through Eng::Storage,
 * keeping no state between calls; only the leftover sweep walks the folder itself.
 */
#include "game/flow/FileIO.h"

#include <filesystem>

namespace Vantrel::Scripts::DataRelated {

std::string FileIO::FilePath() { return Eng::Storage::PathFor(kFileName); }

bool FileIO::WriteData(const std::string& dataStream, std::string* error) {
  return Eng::Storage::WriteTextAtomic(FilePath(), dataStream, error);
}

std::string FileIO::ReadData() {
  std::string text;
  if (!Read(text)) return {};
  return text;
}

Eng::ReadResult FileIO::Read(std::string& out) { return Eng::Storage::ReadFile(FilePath(), out, kMaxBytes); }

bool FileIO::FileExists() { return Eng::Storage::Exists(FilePath()); }

std::string FileIO::KeepAside(std::string* error) { return Eng::Storage::KeepCopy(FilePath(), kCorruptSuffix, error); }

void FileIO::RemoveLeftovers() {
  namespace fs = std::filesystem;
  const std::string prefix = std::string(kFileName) + ".";
  std::error_code ec;
  for (fs::directory_iterator it(Eng::Storage::DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // At least one character must stand between prefix and ending: "gameData.pel.7.tmp" matches,
    // while "gameData.pel.lock" and the ".corrupt" copies stay.
    const bool temporary = name.size() > prefix.size() + 4 && name.rfind(prefix, 0) == 0 &&
                           name.compare(name.size() - 4, 4, ".tmp") == 0;
    // A separate code, since an error on one file put into ec would end the loop and leave the
    // rest.
    std::error_code fileEc;
    if (temporary && it->is_regular_file(fileEc)) fs::remove(it->path(), fileEc);
  }
}

}  // namespace Vantrel::Scripts::DataRelated
