/*
 * Saves a file through a temporary one: the constructor opens it and wraps its descriptor in a
 * stdio stream whose writes and close run through the callbacks here, and commit flushes, closes
 * and renames it over the target. The callbacks keep the first failure in the object's error
 * field, which decides in commit between renaming and removing. The target changes only when
 * commit returns true.
 */
#include "core/savefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/files.h"

long long savefilebudget = -1;

// The stream's writes, with the seam's budget.
struct SaveFileWriter {
  static ssize_t write(void *cookie, const char *data, size_t size) {
    SaveFile &f = *static_cast<SaveFile *>(cookie);
    size_t done = 0;
    while (done < size) {
      size_t chunk = size - done;
      // With a budget of 5 and 8 bytes to write, once 5 are written the next pass gets a chunk of
      // 0, fails with ENOSPC and reports 5.
      if (savefilebudget >= 0 && (long long)chunk > savefilebudget) chunk = size_t(savefilebudget);
      if (chunk == 0) {
        errno = ENOSPC;
        return fail(f, done);
      }
      const ssize_t n = ::write(f.fd, data + done, chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        return fail(f, done);
      }
      if (savefilebudget >= 0) savefilebudget -= n;
      done += size_t(n);
    }
    return ssize_t(size);
  }
  // A cookie's write says an error by writing less (0 at the least), never
  // by a negative count.
  static ssize_t fail(SaveFile &f, size_t done) {
    if (!f.error) f.error = errno;
    return ssize_t(done);
  }
  static int close(void *cookie) {
    SaveFile &f = *static_cast<SaveFile *>(cookie);
    int result = 0;
    // Runs inside fclose, after stdio has handed over its last bytes, so the sync covers them and
    // comes before commit's rename.
    if (fsync(f.fd) != 0 && !f.error) f.error = errno, result = -1;
    if (::close(f.fd) != 0 && !f.error) f.error = errno, result = -1;
    f.fd = -1;
    return result;
  }
};

SaveFile::SaveFile(std::string name) : target(std::move(name)), temporary(target + ".tmp") {
  fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return;
  }
  opened = true;
  cookie_io_functions_t io{};
  io.write = SaveFileWriter::write;
  io.close = SaveFileWriter::close;
  stream = fopencookie(this, "w", io);
  if (!stream) {
    // opened stays true, so the destructor still removes the empty temporary file.
    error = errno;
    ::close(fd);
    fd = -1;
  }
}

SaveFile::~SaveFile() {
  if (stream) std::fclose(stream);
  if (opened && !committed) unlink(temporary.c_str());
}

bool SaveFile::commit() {
  if (!stream) return false;
  const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
  if (!flushed && !error) error = errno ? errno : EIO;
  const bool closed = std::fclose(stream) == 0;
  stream = nullptr;
  if (!closed && !error) error = EIO;
  if (!error && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(temporary.c_str());
    // Already unlinked, so the destructor must not remove that name again.
    opened = false;
    return false;
  }
  committed = true;
  return true;
}

std::string SaveFile::why() const { return std::strerror(error ? error : EIO); }

std::string copysaved(const std::string &from, const std::string &to) {
  File in(std::fopen(from.c_str(), "rb"));
  if (!in) return from + ": " + std::strerror(errno);
  SaveFile out(to);
  if (!out.ok()) return to + ": " + out.why();
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0)
    if (std::fwrite(chunk, 1, got, out.file()) != got) break;
  // fread returns 0 for an error as for the end of the file. Returning without commit lets out's
  // destructor drop the partial copy.
  if (std::ferror(in.get())) return from + ": " + std::strerror(errno ? errno : EIO);
  if (!out.commit()) return to + ": " + out.why();
  return "";
}
