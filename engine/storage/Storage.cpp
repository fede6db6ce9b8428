#include "engine/storage/Storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/PersistentStorage.h"

namespace fs = std::filesystem;

namespace Eng {
namespace {
std::string g_folder;
int g_failWrites = 0;
}  // namespace

std::string Storage::DataFolder() {
  if (g_folder.empty()) g_folder = PersistentStorage::DefaultFolder();
  CreateDirectories(g_folder);
  return g_folder;
}

void Storage::SetDataFolder(const std::string& folder) {
  g_folder = folder;
  while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
}

std::string Storage::PathFor(const std::string& name) { return DataFolder() + "/" + name; }

bool Storage::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Storage::ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

bool Storage::WriteTextAtomic(const std::string& path, const std::string& text) {
  const fs::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && g_failWrites > 0) {
    --g_failWrites;
    ok = false;
  }
  if (!ok) {
    Log::Error("cannot write " + path);
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("cannot replace " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (target.has_parent_path()) {
    const int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  PersistentStorage::Commit();
  return true;
}

bool Storage::AppendLine(const std::string& path, const std::string& line) {
  const fs::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  const bool ok = std::fprintf(f, "%s\n", line.c_str()) >= 0;
  return std::fclose(f) == 0 && ok;
}

bool Storage::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  PersistentStorage::Commit();
  return true;
}

bool Storage::Remove(const std::string& path) {
  std::error_code ec;
  if (!fs::remove(path, ec)) return false;
  PersistentStorage::Commit();
  return true;
}

bool Storage::CreateDirectories(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec;
}

void Storage::FailNextWrites(int n) { g_failWrites = n; }

}  // namespace Eng
