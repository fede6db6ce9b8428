/*
 * Resolves the data folder and does the file work beneath it: bounded reads, atomic writes,
 * appends, numbered copies and a folder lock. Paths usually start at PathFor, which settles and
 * creates the folder, and then go to the read or write methods. Failures come back as results
 * rather than exceptions from the file calls. Atomic writes, renames, removals and copies end in
 * PersistentStorage::Commit, so the platform can carry the change further. The chosen folder and
 * the test failure counter are shared by the whole process.
 */
#include "engine/storage/Storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/PersistentStorage.h"

namespace fs = std::filesystem;

namespace Eng {
namespace {
// Empty means not chosen yet; DataFolder() then asks the platform, so setting an empty folder
// returns to the default.
std::string g_folder;
int g_failWrites = 0;

// Stops at one character so that the root "/" survives, while "/data//" becomes "/data".
std::string Trimmed(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

std::string Reason(int err) { return std::strerror(err); }

// write() may take only part of the text: if 4 of 10 bytes go, the next round sends the 6 from
// offset 4. `err` is set only on failure.
bool WriteAll(int fd, const std::string& text, int& err) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A rename changes the folder, not the file, so the folder needs its own fsync. A bare file name
// has an empty parent, which means the current folder. Failure here is ignored.
void SyncFolder(const fs::path& folder) {
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  ::fsync(dfd);
  ::close(dfd);
}
}  // namespace

std::string Storage::FallbackDataFolder(const char* xdgDataHome, const char* home) {
  std::string base;
  if (xdgDataHome && *xdgDataHome)
    base = Trimmed(xdgDataHome);
  else
    base = Trimmed(std::string(home && *home ? home : ".")) + "/.local/share";
  return base + "/Vantrel/Vantrel";
}

std::string Storage::DataFolder() {
  if (g_folder.empty()) g_folder = PersistentStorage::DefaultFolder();
  // Repeated on each call, so a folder deleted during play comes back.
  CreateDirectories(g_folder);
  return g_folder;
}

void Storage::SetDataFolder(const std::string& folder) { g_folder = Trimmed(folder); }

std::string Storage::PathFor(const std::string& name) { return DataFolder() + "/" + name; }

bool Storage::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// `out` changes only on success. The result starts as Unreadable, so the paths that set only a
// reason report that status.
ReadResult Storage::ReadFile(const std::string& path, std::string& out, size_t maxBytes) {
  ReadResult r;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    r.reason = Reason(errno);
    return r;
  }
  struct stat st {};
  // Opening a folder for reading succeeds, so it has to be caught here. If fstat fails, the zeroed
  // `st` counts as no regular file and the loop's limit still applies.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    r.reason = "it is a folder, not a file";
    return r;
  }
  std::string text;
  // A regular file says its size up front; a device or pipe is read until the limit.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    r.status = ReadStatus::TooLarge;
    r.reason = "larger than " + std::to_string(maxBytes) + " bytes";
    return r;
  }
  char buffer[64 * 1024];
  for (;;) {
    // The one extra byte tells a full file from a longer one: with a limit of 10 and 10 bytes
    // read, the next read asks for 1 and either meets the end or proves the file too large. The
    // request is never 0, which would look like the end.
    const size_t want = std::min(sizeof buffer, maxBytes + 1 - text.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.reason = Reason(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > maxBytes) {
      ::close(fd);
      r.status = ReadStatus::TooLarge;
      r.reason = "larger than " + std::to_string(maxBytes) + " bytes";
      return r;
    }
  }
  ::close(fd);
  out = std::move(text);
  r.status = ReadStatus::Ok;
  return r;
}

bool Storage::ReadText(const std::string& path, std::string& out, size_t maxBytes) {
  return static_cast<bool>(ReadFile(path, out, maxBytes));
}

bool Storage::WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
  const fs::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  // This process's own temporary name: another copy of the game saving into the same
  // folder at the same moment never writes into it or renames it away.
  const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
  auto fail = [&](const std::string& what) {
    Log::Error(what);
    if (error) *error = what;
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot write " + tmp + ": " + Reason(errno));
  int err = 0;
  bool ok = WriteAll(fd, text, err);
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // close() comes first in the test so that it runs even after a failure; the earlier error is the
  // one kept.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && g_failWrites > 0) {
    --g_failWrites;
    ok = false;
    err = EIO;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail("cannot write " + path + ": " + Reason(err));
  }
  // The temporary file lies beside the target, so this stays within one folder and replaces the
  // old file in a single step.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path + ": " + Reason(err));
  }
  // Make the rename itself durable.
  SyncFolder(target.parent_path());
  PersistentStorage::Commit();
  return true;
}

bool Storage::AppendLine(const std::string& path, const std::string& line) {
  const fs::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  const bool ok = std::fprintf(f, "%s\n", line.c_str()) >= 0;
  // fclose writes out the buffered text, so a full disk may show only here. It stands first so
  // that the file is closed even when printing failed.
  return std::fclose(f) == 0 && ok;
}

bool Storage::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  PersistentStorage::Commit();
  return true;
}

bool Storage::Remove(const std::string& path) {
  std::error_code ec;
  // False also when there was nothing to remove.
  if (!fs::remove(path, ec)) return false;
  PersistentStorage::Commit();
  return true;
}

bool Storage::CreateDirectories(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return !ec;
}

// With ".bad" as suffix, "save" is kept as "save.bad", then "save.bad.2". A link shares its bytes
// with the original; it stays a true copy because WriteTextAtomic puts a new file under the old
// name, whereas an append in place would show in both.
std::string Storage::KeepCopy(const std::string& path, const std::string& suffix, std::string* error) {
  std::string why = "no free name";
  for (int n = 1; n <= 1000; ++n) {
    const std::string name = path + suffix + (n == 1 ? std::string() : "." + std::to_string(n));
    // A hard link is a copy that appears whole or not at all and never replaces a name.
    if (::link(path.c_str(), name.c_str()) == 0) {
      SyncFolder(fs::path(path).parent_path());
      PersistentStorage::Commit();
      return name;
    }
    if (errno == EEXIST) continue;
    // The original is gone, so trying other names cannot help.
    if (errno == ENOENT) {
      why = Reason(errno);
      break;
    }
    // No hard links here (some card file systems): copy the bytes into a new file.
    std::string text;
    ReadResult read = ReadFile(path, text, size_t{64} << 20);
    if (!read) {
      why = read.reason;
      break;
    }
    // O_EXCL refuses a name that someone else took in the meantime, and the loop moves on to the
    // next number.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      why = Reason(errno);
      break;
    }
    int err = 0;
    bool ok = WriteAll(fd, text, err) && ::fsync(fd) == 0;
    // WriteAll fills `err` itself; if it is still 0, fsync was what failed.
    if (!ok && err == 0) err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok) {
      PersistentStorage::Commit();
      return name;
    }
    ::unlink(name.c_str());
    why = Reason(err);
    break;
  }
  if (error) *error = why;
  return {};
}

// Sets the count rather than adding to it; 0 cancels pending failures.
void Storage::FailNextWrites(int n) { g_failWrites = n; }

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, const std::string& name, bool* heldElsewhere,
                                             std::string* error) {
  if (heldElsewhere) *heldElsewhere = false;
  Storage::CreateDirectories(folder);
  const std::string path = folder + "/" + name;
  // O_CLOEXEC keeps a program started from this one from inheriting the descriptor and holding the
  // lock on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = Reason(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (heldElsewhere) *heldElsewhere = errno == EWOULDBLOCK;
    if (error) *error = errno == EWOULDBLOCK ? "held by another process" : Reason(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

// The lock file stays on disk; its existence means nothing, only the lock on it does.
FolderLock::~FolderLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace Eng
