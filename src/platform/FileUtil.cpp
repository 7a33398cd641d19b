#include "FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace plat {

namespace {

// How many links a chain may have before it counts as a loop, as the system's own limit.
constexpr int kMaxLinkHops = 40;
// How many temporary names a write tries before it gives up.
constexpr int kTemporaryTries = 100;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write to path lands on: path itself, or the end of its chain of symbolic links.
bool ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
  }
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string TemporarySuffix() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  return ".tmp~" + std::to_string(::getpid()) + "-" + std::to_string(seed % 100000) + "-" +
         std::to_string(counter.fetch_add(1));
}

// Creates a temporary beside target that no other write uses.
int CreateTemporary(const std::string& target, std::string& name) {
  for (int i = 0; i < kTemporaryTries; ++i) {
    name = target + TemporarySuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened either way; a folder that cannot be synced only weakens the guarantee.
  (void)::fsync(fd);
  ::close(fd);
}

bool Fail(WriteError* why, WriteError error) {
  if (why) *why = error;
  return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string out;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok) bytes = std::move(out);
  return ok;
}

namespace {
// No write bit for anyone: the file is meant to stay as it is, though root could still write it.
bool WithoutWriteBits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }
}  // namespace

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && WithoutWriteBits(st.st_mode);
}

StagedWrite::~StagedWrite() { Discard(); }

void StagedWrite::Discard() {
  for (const Staged& s : staged_) std::remove(s.temporary.c_str());
  staged_.clear();
}

bool StagedWrite::Stage(const std::string& path, std::string_view bytes, WriteError* why) {
  if (why) *why = WriteError::None;
  Staged s;
  if (!ResolveTarget(path, s.target)) return Fail(why, WriteError::Failed);
  struct stat st {};
  const bool exists = ::stat(s.target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(why, WriteError::Failed);
  if (exists && WithoutWriteBits(st.st_mode)) return Fail(why, WriteError::ReadOnly);

  const int fd = CreateTemporary(s.target, s.temporary);
  if (fd < 0) return Fail(why, WriteError::Failed);
  bool ok = WriteAll(fd, bytes);
  if (ok && exists) ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    std::remove(s.temporary.c_str());
    return Fail(why, WriteError::Failed);
  }
  staged_.push_back(std::move(s));
  return true;
}

bool StagedWrite::Commit() {
  bool ok = true;
  for (const Staged& s : staged_) {
    if (!ok) break;
    if (std::rename(s.temporary.c_str(), s.target.c_str()) != 0) ok = false;
    else SyncFolder(s.target);
  }
  if (ok) staged_.clear();
  else {
    // The renamed ones are gone from their temporary names already; removing those names is harmless.
    Discard();
  }
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, WriteError* why) {
  StagedWrite write;
  if (!write.Stage(path, bytes, why)) return false;
  if (!write.Commit()) return Fail(why, WriteError::Failed);
  return true;
}

bool CopyFileAtomic(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadWholeFile(from, bytes) && WriteFileAtomic(to, bytes);
}

}  // namespace plat
