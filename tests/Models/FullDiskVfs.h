#pragma once

// While it lives, the default SQLite file system of the process is a shim over the real one that
// can play a full disk: once `setFull(true)`, every write and every growth of a file fails as the
// kernel's ENOSPC does (SQLITE_FULL; the shared-memory file cannot grow past the space it had),
// while reads, opening and shrinking still work. Connections opened before it keep the real one.

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

namespace vantu::test {

class FullDiskVfs {
public:
    FullDiskVfs()
    {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "vantu-full-disk";
        m_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        m_vfs.pAppData = nullptr;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &FullDiskVfs::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDiskVfs()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_real, 1);
        s_full = false;
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool full) { s_full = full; }
    // Write attempts refused so far.
    int refusedWrites() const { return s_refused; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string shmPath;
        // What the shared-memory file held when the database was opened: SQLite cuts it to a
        // few bytes and grows it again, which a full disk allows within the space it already had.
        sqlite3_int64 shmSpace;
    };

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static int refuse()
    {
        ++s_refused;
        return SQLITE_FULL;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* wrapper = new (file) File{};
        wrapper->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        wrapper->shmPath = name ? std::string(name) + "-shm" : std::string();
        struct stat info {};
        if (!wrapper->shmPath.empty() && ::stat(wrapper->shmPath.c_str(), &info) == 0)
            wrapper->shmSpace = info.st_size;
        const int rc = s_real->xOpen(s_real, name, wrapper->real, flags, outFlags);
        if (rc != SQLITE_OK || !wrapper->real->pMethods) {
            wrapper->~File();
            file->pMethods = nullptr;
            return rc;
        }
        wrapper->base.pMethods = &s_methods;
        return rc;
    }

    static int close(sqlite3_file* file)
    {
        auto* wrapper = reinterpret_cast<File*>(file);
        const int rc = wrapper->real->pMethods->xClose(wrapper->real);
        wrapper->~File();
        return rc;
    }
    static int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
    {
        return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
    }
    static int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
    {
        if (s_full)
            return refuse();
        return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size)
    {
        sqlite3_int64 current = 0;
        if (s_full && real(f)->pMethods->xFileSize(real(f), &current) == SQLITE_OK && size > current)
            return refuse();
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out)
    {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* argument)
    {
        // Space reserved ahead of writes would be a write too.
        if (s_full && op == SQLITE_FCNTL_SIZE_HINT)
            return refuse();
        return real(f)->pMethods->xFileControl(real(f), op, argument);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out)
    {
        if (s_full) {
            // Mapping past the end of the shared-memory file grows it, which a full disk refuses.
            struct stat info {};
            const File* file = reinterpret_cast<File*>(f);
            const sqlite3_int64 needed = sqlite3_int64(page + 1) * pageSize;
            const sqlite3_int64 size = ::stat(file->shmPath.c_str(), &info) == 0 ? info.st_size : 0;
            if (std::max(size, file->shmSpace) < needed) {
                ++s_refused;
                return SQLITE_IOERR_SHMSIZE;
            }
        }
        return real(f)->pMethods->xShmMap(real(f), page, pageSize, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
    static int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
    {
        return real(f)->pMethods->xFetch(real(f), offset, amount, out);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
    {
        return real(f)->pMethods->xUnfetch(real(f), offset, page);
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::atomic<bool> s_full{false};
    static inline std::atomic<int> s_refused{0};
    static inline const sqlite3_io_methods s_methods = {
        3,         &close,     &read,       &write,   &truncate, &sync,
        &fileSize, &lock,      &unlock,     &checkReservedLock,  &fileControl,
        &sectorSize, &deviceCharacteristics, &shmMap, &shmLock, &shmBarrier,
        &shmUnmap, &fetch,     &unfetch,
    };
    sqlite3_vfs m_vfs{};
};

} // namespace vantu::test
