#pragma once
// A disk with little free space, under SQLite: a file system shim registered as the default one
// that counts every byte the files of this process grow by (their writes past the end, the
// journal index's regions) and fails a write past the budget as a full disk fails it. Truncating
// or deleting a file gives its bytes back. One at a time.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace prowl::test {

class small_disk {
 public:
  explicit small_disk(int64_t free_bytes) {
    state& s = st();
    s.free_bytes = free_bytes;
    s.used = s.peak = 0;
    s.real = sqlite3_vfs_find(nullptr);
    s.vfs = *s.real;
    s.vfs.zName = "small-disk";
    s.vfs.szOsFile = static_cast<int>(sizeof(file)) + s.real->szOsFile;
    s.vfs.xOpen = &x_open;
    s.vfs.xDelete = &x_delete;
    s.vfs.pNext = nullptr;
    sqlite3_vfs_register(&s.vfs, 1);
  }
  small_disk(const small_disk&) = delete;
  small_disk& operator=(const small_disk&) = delete;
  ~small_disk() {
    state& s = st();
    sqlite3_vfs_unregister(&s.vfs);
    sqlite3_vfs_register(s.real, 1);
  }

  // The free space from now on (what is used so far stays used).
  void set_free(int64_t free_bytes) {
    std::lock_guard<std::mutex> lock(st().m);
    st().free_bytes = st().used + free_bytes;
  }
  int64_t used() const { return st().used; }
  int64_t peak() const { return st().peak; }
  // Writes that found the disk full.
  int refusals() const { return st().refusals; }

 private:
  struct file {
    sqlite3_file base;
    const char* name;  // SQLite keeps the name alive while the file is open
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  struct state {
    std::mutex m;
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    int64_t free_bytes = 0, used = 0, peak = 0;
    int refusals = 0;
    std::map<std::string, int64_t> sizes;  // what each file holds, as this disk counts it
  };
  static state& st() {
    static state s;
    return s;
  }
  static file* of(sqlite3_file* f) { return reinterpret_cast<file*>(f); }

  // Grows `name` to `end` if it is smaller; false when the disk has no room for it.
  static bool grow(const std::string& name, int64_t end) {
    state& s = st();
    std::lock_guard<std::mutex> lock(s.m);
    int64_t& size = s.sizes[name];
    if (end <= size) return true;
    if (s.used + (end - size) > s.free_bytes) {
      ++s.refusals;
      return false;
    }
    s.used += end - size;
    s.peak = std::max(s.peak, s.used);
    size = end;
    return true;
  }
  static void shrink(const std::string& name, int64_t end) {
    state& s = st();
    std::lock_guard<std::mutex> lock(s.m);
    int64_t& size = s.sizes[name];
    if (end < size) {
      s.used -= size - end;
      size = end;
    }
  }

  static int x_open(sqlite3_vfs*, sqlite3_filename zname, sqlite3_file* opened, int open_flags,
                    int* out_flags) {
    state& s = st();
    file* sf = of(opened);
    std::memset(sf, 0, sizeof(file));
    const int rc = s.real->xOpen(s.real, zname, sf->real(), open_flags, out_flags);
    if (rc != SQLITE_OK) return rc;
    sf->name = zname;
    if (zname != nullptr) {
      sqlite3_int64 size = 0;
      sf->real()->pMethods->xFileSize(sf->real(), &size);
      std::lock_guard<std::mutex> lock(s.m);
      s.sizes.try_emplace(zname, size);
    }
    s.methods = *sf->real()->pMethods;
    s.methods.xClose = &x_close;
    s.methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return of(f)->real()->pMethods->xRead(of(f)->real(), p, n, at);
    };
    s.methods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
      if (of(f)->name != nullptr && !grow(of(f)->name, at + n)) return SQLITE_FULL;
      return of(f)->real()->pMethods->xWrite(of(f)->real(), p, n, at);
    };
    s.methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      if (of(f)->name != nullptr) shrink(of(f)->name, size);
      return of(f)->real()->pMethods->xTruncate(of(f)->real(), size);
    };
    s.methods.xSync = [](sqlite3_file* f, int flags) {
      return of(f)->real()->pMethods->xSync(of(f)->real(), flags);
    };
    s.methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return of(f)->real()->pMethods->xFileSize(of(f)->real(), size);
    };
    s.methods.xLock = [](sqlite3_file* f, int l) {
      return of(f)->real()->pMethods->xLock(of(f)->real(), l);
    };
    s.methods.xUnlock = [](sqlite3_file* f, int l) {
      return of(f)->real()->pMethods->xUnlock(of(f)->real(), l);
    };
    s.methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), r);
    };
    s.methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
    };
    s.methods.xSectorSize = [](sqlite3_file* f) {
      return of(f)->real()->pMethods->xSectorSize(of(f)->real());
    };
    s.methods.xDeviceCharacteristics = [](sqlite3_file* f) {
      return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
    };
    s.methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
      // The journal index lives in a file beside the journal and takes room on the disk too.
      if (extend != 0 && of(f)->name != nullptr &&
          !grow(std::string(of(f)->name) + "-shm", static_cast<int64_t>(region + 1) * size))
        return SQLITE_IOERR_SHMSIZE;
      return of(f)->real()->pMethods->xShmMap(of(f)->real(), region, size, extend, p);
    };
    s.methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return of(f)->real()->pMethods->xShmLock(of(f)->real(), offset, n, flags);
    };
    s.methods.xShmBarrier = [](sqlite3_file* f) {
      of(f)->real()->pMethods->xShmBarrier(of(f)->real());
    };
    s.methods.xShmUnmap = [](sqlite3_file* f, int del) {
      if (del != 0 && of(f)->name != nullptr) shrink(std::string(of(f)->name) + "-shm", 0);
      return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), del);
    };
    s.methods.xFetch = nullptr;
    s.methods.xUnfetch = nullptr;
    s.methods.iVersion = 2;
    opened->pMethods = &s.methods;
    return SQLITE_OK;
  }

  static int x_close(sqlite3_file* f) {
    const int rc = of(f)->real()->pMethods->xClose(of(f)->real());
    f->pMethods = nullptr;
    return rc;
  }

  static int x_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    state& s = st();
    const int rc = s.real->xDelete(s.real, name, sync_dir);
    if (rc == SQLITE_OK) shrink(name, 0);
    return rc;
  }
};

}  // namespace prowl::test
