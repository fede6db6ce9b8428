#include "game/flow/FileIO.h"

#include "engine/storage/Storage.h"

namespace Vantrel::Scripts::DataRelated {

std::string FileIO::FilePath() { return Eng::Storage::PathFor(kFileName); }

bool FileIO::WriteData(const std::string& dataStream) { return Eng::Storage::WriteTextAtomic(FilePath(), dataStream); }

std::string FileIO::ReadData() {
  std::string text;
  if (!TryReadData(text)) return {};
  return text;
}

bool FileIO::TryReadData(std::string& out) { return Eng::Storage::ReadText(FilePath(), out); }

bool FileIO::FileExists() { return Eng::Storage::Exists(FilePath()); }

bool FileIO::SetAside() { return Eng::Storage::Rename(FilePath(), FilePath() + kCorruptSuffix); }

}  // namespace Vantrel::Scripts::DataRelated
