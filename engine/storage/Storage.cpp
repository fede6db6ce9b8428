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
#include <functional>

#include "engine/core/Log.h"
#include "engine/storage/PersistentStorage.h"

namespace fs = std::filesystem;

namespace Eng {
namespace {
std::string g_folder;
int g_failWrites = 0;
int g_failFolderSyncs = 0;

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

// Makes the folder's entries (a rename, a new name) durable; false, with the reason, when
// the system could not say they are.
bool SyncFolder(const fs::path& folder, std::string* why = nullptr) {
  const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int err = dfd < 0 ? errno : 0;
  if (dfd >= 0) {
    if (::fsync(dfd) != 0) err = errno;
    ::close(dfd);
  }
  if (err != 0 && why) *why = Reason(err);
  return err == 0;
}

// What a file that is not a plain file is, in words, for the line that refuses it.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
  return "not a regular file";
}

ReadResult TooLarge(size_t maxBytes) {
  ReadResult r;
  r.status = ReadStatus::TooLarge;
  r.reason = "larger than " + std::to_string(maxBytes) + " bytes";
  return r;
}

// The mode a new file of ours gets: 0644 as the user's umask allows for the group and
// others. The owner always reads and writes its own data (a browser's file system reports
// a umask of 0777).
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~(mask & 077);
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

ReadResult Storage::ReadFile(const std::string& path, std::string& out, size_t maxBytes) {
  ReadResult r;
  // Only a regular file is read: opening a FIFO waits for a writer that may never come, and
  // a device may never end. Checked before the open and again on what was opened, which
  // cannot block (O_NONBLOCK), in case the name changed in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    r.reason = Reason(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.reason = KindOf(st.st_mode);
    return r;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    r.reason = Reason(errno);
    return r;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.reason = KindOf(st.st_mode);
    ::close(fd);
    return r;
  }
  // A regular file says its size up front.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return TooLarge(maxBytes);
  }
  r = ReadStream(fd, out, maxBytes);
  ::close(fd);
  return r;
}

ReadResult Storage::ReadStream(int fd, std::string& out, size_t maxBytes, const std::function<bool()>& stop) {
  ReadResult r;
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const size_t want = std::min(sizeof buffer, maxBytes + 1 - text.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR && !(stop && stop())) continue;
      r.reason = errno == EINTR ? "interrupted before its end" : Reason(errno);
      return r;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > maxBytes) return TooLarge(maxBytes);
  }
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
  auto fail = [&](const std::string& what) {
    Log::Error(what);
    if (error) *error = what;
    return false;
  };
  // The file keeps the permissions it has (a player's 0600 save stays private); a link in
  // its place is refused, so that nothing outside the folder is ever written through it.
  mode_t mode = NewFileMode();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return fail("cannot write " + path + ": it is a link; the game writes no file through one");
    if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  }
  // A temporary name of this write's own that nobody can guess, created exclusively: a
  // link or file planted under a predictable name is never written into, and another copy
  // of the game saving into the same folder at the same moment never meets this one.
  std::string tmp = path + ".XXXXXX.tmp";
  const int fd = ::mkstemps(tmp.data(), 4);
  if (fd < 0) return fail("cannot write " + path + ".*.tmp: " + Reason(errno));
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  int err = 0;
  bool ok = true;
  if (::fchmod(fd, mode) != 0) ok = false, err = errno;
  if (ok) ok = WriteAll(fd, text, err);
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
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
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path + ": " + Reason(err));
  }
  // Until the folder itself is on disk, a power cut may bring back the old file: the write
  // does not count as done.
  std::string why;
  bool synced = SyncFolder(target.parent_path(), &why);
  if (synced && g_failFolderSyncs > 0) {
    --g_failFolderSyncs;
    synced = false;
    why = Reason(EIO);
  }
  if (!synced)
    return fail("cannot make the new " + path + " durable (syncing its folder: " + why + ")");
  PersistentStorage::Commit();
  return true;
}

bool Storage::AppendLine(const std::string& path, const std::string& line) {
  const fs::path target(path);
  if (target.has_parent_path()) CreateDirectories(target.parent_path().string());
  // Never through a link, and never into a FIFO or device that could hold the game up.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        NewFileMode());
  if (fd < 0) return false;
  struct stat st {};
  int err = 0;
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, line + "\n", err);
  return ::close(fd) == 0 && ok;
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

void Storage::FailNextWrites(int n) { g_failWrites = n; }
void Storage::FailNextFolderSyncs(int n) { g_failFolderSyncs = n; }

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, const std::string& name, bool* heldElsewhere,
                                             std::string* error) {
  if (heldElsewhere) *heldElsewhere = false;
  if (!PersistentStorage::HeldHere()) {
    if (heldElsewhere) *heldElsewhere = true;
    if (error) *error = "held by another tab";
    return nullptr;
  }
  Storage::CreateDirectories(folder);
  const std::string path = folder + "/" + name;
  // No link followed (a dangling one would create a file wherever it points), nothing that
  // could block, and only a regular file counts as the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, NewFileMode());
  if (fd < 0) {
    if (error) *error = errno == ELOOP ? "it is a link" : Reason(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = KindOf(st.st_mode);
    ::close(fd);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (heldElsewhere) *heldElsewhere = errno == EWOULDBLOCK;
    if (error) *error = errno == EWOULDBLOCK ? "held by another process" : Reason(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FolderLock>(new FolderLock(fd, path));
}

bool FolderLock::StillHeld() const {
  // The lock lives on the file, not on its name: once the name leads elsewhere (the folder
  // or the file removed and made again) another copy can take the new one.
  struct stat mine {}, named {};
  return PersistentStorage::HeldHere() && ::fstat(fd_, &mine) == 0 && ::lstat(path_.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

// The lock file stays on disk; its existence means nothing, only the lock on it does.
FolderLock::~FolderLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace Eng
