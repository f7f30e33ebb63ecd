#include "CoalescingLogVfs.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The most that waits: the base's single write. SQLite's own file layer cuts every write to its
// low 17 bits (it never writes more than a page of at most 64 KiB at once), so a longer one would
// be cut short and reported as a full disk. A batch's commit is some 50 KB.
constexpr size_t kMostWaiting = (128 << 10) - 1;

struct Layer {
    sqlite3_vfs vfs{};
    sqlite3_vfs* base = nullptr;
    std::string name;
};

struct LayerFile {
    sqlite3_file file;   // its methods: the ones below
    sqlite3_file* real;  // the base's file, in the same allocation, after this one
    bool isLog;
    // A main database file: the name its log is found under (SQLite's own pointer, shared by
    // the connection's log file name), to flush the log at the index's barrier.
    sqlite3_filename database;
    std::vector<char>* waiting;  // a log: the writes not yet handed to the file
    sqlite3_int64 waitingAt;     // where the first of them goes
    int failure;                 // of a write at the barrier, for the log's next call to report
    bool syncsLeftToCaller;      // a log: its syncs only write (leaveSyncsToCaller)
};

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Each open log by its database's name pointer (unique to the connection).
std::map<sqlite3_filename, LayerFile*>& openLogs() {
    static std::map<sqlite3_filename, LayerFile*> logs;
    return logs;
}

LayerFile* layerOf(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file);
}

sqlite3_file* realOf(sqlite3_file* file) {
    return layerOf(file)->real;
}

int flush(LayerFile* log) {
    if (log->failure != SQLITE_OK) {
        const int failure = log->failure;
        log->failure = SQLITE_OK;
        return failure;
    }
    if (log->waiting == nullptr || log->waiting->empty()) {
        return SQLITE_OK;
    }
    const int result = log->real->pMethods->xWrite(log->real, log->waiting->data(),
                                                   static_cast<int>(log->waiting->size()), log->waitingAt);
    log->waiting->clear();
    return result;
}

int flushOf(sqlite3_file* file) {
    return flush(layerOf(file));
}

int layerClose(sqlite3_file* file) {
    LayerFile* layer = layerOf(file);
    const int flushed = flush(layer);
    if (layer->isLog) {
        std::lock_guard<std::mutex> lock(registryMutex());
        for (auto at = openLogs().begin(); at != openLogs().end(); ++at) {
            if (at->second == layer) {
                openLogs().erase(at);
                break;
            }
        }
    }
    delete layer->waiting;
    layer->waiting = nullptr;
    const int closed = layer->real->pMethods->xClose(layer->real);
    return flushed != SQLITE_OK ? flushed : closed;
}

int layerRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 at) {
    const int flushed = flushOf(file);
    return flushed != SQLITE_OK ? flushed : realOf(file)->pMethods->xRead(realOf(file), data, amount, at);
}

int layerWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 at) {
    LayerFile* layer = layerOf(file);
    if (layer->waiting == nullptr) {
        return layer->real->pMethods->xWrite(layer->real, data, amount, at);
    }
    if (static_cast<size_t>(amount) > kMostWaiting) {
        const int flushed = flush(layer);
        return flushed != SQLITE_OK ? flushed : layer->real->pMethods->xWrite(layer->real, data, amount, at);
    }
    std::vector<char>& waiting = *layer->waiting;
    const bool follows =
        !waiting.empty() && at == layer->waitingAt + static_cast<sqlite3_int64>(waiting.size());
    if (!waiting.empty() && (!follows || waiting.size() + static_cast<size_t>(amount) > kMostWaiting)) {
        const int flushed = flush(layer);
        if (flushed != SQLITE_OK) {
            return flushed;
        }
    }
    if (waiting.empty()) {
        layer->waitingAt = at;
    }
    const char* bytes = static_cast<const char*>(data);
    waiting.insert(waiting.end(), bytes, bytes + amount);
    return SQLITE_OK;
}

int layerTruncate(sqlite3_file* file, sqlite3_int64 size) {
    const int flushed = flushOf(file);
    return flushed != SQLITE_OK ? flushed : realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int layerSync(sqlite3_file* file, int flags) {
    const int flushed = flushOf(file);
    if (flushed != SQLITE_OK || layerOf(file)->syncsLeftToCaller) {
        return flushed;
    }
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int layerFileSize(sqlite3_file* file, sqlite3_int64* size) {
    const int flushed = flushOf(file);
    return flushed != SQLITE_OK ? flushed : realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int layerLock(sqlite3_file* file, int lock) {
    return realOf(file)->pMethods->xLock(realOf(file), lock);
}

int layerUnlock(sqlite3_file* file, int lock) {
    return realOf(file)->pMethods->xUnlock(realOf(file), lock);
}

int layerCheckReservedLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int layerFileControl(sqlite3_file* file, int op, void* arg) {
    // A size hint, a persistence setting or a sync asked for by name all speak of the file's
    // content: it is all there first.
    const int flushed = flushOf(file);
    return flushed != SQLITE_OK ? flushed : realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}

int layerSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int layerDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int layerShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}

int layerShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void layerShmBarrier(sqlite3_file* file) {
    // SQLite passes the barrier before it writes the log's index: the frames the index is about
    // to name must be on the file for every other connection that reads it. Under
    // synchronous=FULL the commit's sync has written them already; this is the guard for a
    // connection that commits without one. A failure here can only be reported by the log's
    // next call.
    LayerFile* layer = layerOf(file);
    LayerFile* log = nullptr;
    if (layer->database != nullptr) {
        std::lock_guard<std::mutex> lock(registryMutex());
        const auto found = openLogs().find(layer->database);
        log = found != openLogs().end() ? found->second : nullptr;
    }
    if (log != nullptr && log->failure == SQLITE_OK) {
        log->failure = flush(log);
    }
    layer->real->pMethods->xShmBarrier(layer->real);
}

int layerShmUnmap(sqlite3_file* file, int remove) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), remove);
}

int layerFetch(sqlite3_file* file, sqlite3_int64 at, int amount, void** out) {
    const int flushed = flushOf(file);
    return flushed != SQLITE_OK ? flushed : realOf(file)->pMethods->xFetch(realOf(file), at, amount, out);
}

int layerUnfetch(sqlite3_file* file, sqlite3_int64 at, void* page) {
    return realOf(file)->pMethods->xUnfetch(realOf(file), at, page);
}

// The methods a layer's file offers are the base file's version: SQLite does not ask a file of
// version 1 for shared memory, nor one of version 2 for mapped pages.
const sqlite3_io_methods* methodsOfVersion(int version) {
    static const sqlite3_io_methods kMethods[3] = {
        {1, layerClose, layerRead, layerWrite, layerTruncate, layerSync, layerFileSize, layerLock,
         layerUnlock, layerCheckReservedLock, layerFileControl, layerSectorSize, layerDeviceCharacteristics,
         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, layerClose, layerRead, layerWrite, layerTruncate, layerSync, layerFileSize, layerLock,
         layerUnlock, layerCheckReservedLock, layerFileControl, layerSectorSize, layerDeviceCharacteristics,
         layerShmMap, layerShmLock, layerShmBarrier, layerShmUnmap, nullptr, nullptr},
        {3, layerClose, layerRead, layerWrite, layerTruncate, layerSync, layerFileSize, layerLock,
         layerUnlock, layerCheckReservedLock, layerFileControl, layerSectorSize, layerDeviceCharacteristics,
         layerShmMap, layerShmLock, layerShmBarrier, layerShmUnmap, layerFetch, layerUnfetch},
    };
    return &kMethods[std::min(std::max(version, 1), 3) - 1];
}

sqlite3_vfs* baseOf(sqlite3_vfs* vfs) {
    return static_cast<Layer*>(vfs->pAppData)->base;
}

int layerOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = baseOf(vfs);
    LayerFile* layer = layerOf(file);
    layer->file.pMethods = nullptr;
    layer->real = reinterpret_cast<sqlite3_file*>(layer + 1);
    layer->real->pMethods = nullptr;
    layer->isLog = (flags & SQLITE_OPEN_WAL) != 0 && name != nullptr;
    layer->database = (flags & SQLITE_OPEN_MAIN_DB) != 0 ? name : nullptr;
    layer->waiting = nullptr;
    layer->waitingAt = 0;
    layer->failure = SQLITE_OK;
    layer->syncsLeftToCaller = false;
    const int result = base->xOpen(base, name, layer->real, flags, outFlags);
    if (result != SQLITE_OK || layer->real->pMethods == nullptr) {
        return result;
    }
    if (layer->isLog) {
        layer->waiting = new std::vector<char>();
        std::lock_guard<std::mutex> lock(registryMutex());
        openLogs()[sqlite3_filename_database(name)] = layer;
    }
    layer->file.pMethods = methodsOfVersion(layer->real->pMethods->iVersion);
    return SQLITE_OK;
}

int layerDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDir);
}
int layerAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, out);
}
int layerFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
}
void* layerDlOpen(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xDlOpen(baseOf(vfs), name);
}
void layerDlError(sqlite3_vfs* vfs, int size, char* out) {
    baseOf(vfs)->xDlError(baseOf(vfs), size, out);
}
void (*layerDlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return baseOf(vfs)->xDlSym(baseOf(vfs), library, symbol);
}
void layerDlClose(sqlite3_vfs* vfs, void* library) {
    baseOf(vfs)->xDlClose(baseOf(vfs), library);
}
int layerRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
}
int layerSleep(sqlite3_vfs* vfs, int microseconds) {
    return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
}
int layerCurrentTime(sqlite3_vfs* vfs, double* out) {
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), out);
}
int layerGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return baseOf(vfs)->xGetLastError ? baseOf(vfs)->xGetLastError(baseOf(vfs), size, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}
int layerSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
    return baseOf(vfs)->xSetSystemCall(baseOf(vfs), name, call);
}
sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xGetSystemCall(baseOf(vfs), name);
}
const char* layerNextSystemCall(sqlite3_vfs* vfs, const char* name) {
    return baseOf(vfs)->xNextSystemCall(baseOf(vfs), name);
}

bool isLayerFile(const sqlite3_file* file) {
    return file != nullptr && file->pMethods != nullptr && file->pMethods->xClose == layerClose;
}

}  // namespace

bool CoalescingLogVfs::leaveSyncsToCaller(sqlite3* db, bool leave) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        !isLayerFile(log) || !layerOf(log)->isLog) {
        return false;
    }
    layerOf(log)->syncsLeftToCaller = leave;
    return true;
}

const char* CoalescingLogVfs::nameOver(sqlite3_vfs* base) {
    static std::mutex mutex;
    static std::map<sqlite3_vfs*, std::unique_ptr<Layer>> layers;
    if (base == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<Layer>& layer = layers[base];
    if (layer) {
        return layer->name.c_str();
    }
    auto made = std::make_unique<Layer>();
    made->base = base;
    made->name = std::string("coalescing-log-over-") + base->zName;
    sqlite3_vfs& vfs = made->vfs;
    // Only the calls the base has (its version) are offered.
    vfs.iVersion = std::min(base->iVersion, 3);
    vfs.szOsFile = static_cast<int>(sizeof(LayerFile)) + base->szOsFile;
    vfs.mxPathname = base->mxPathname;
    vfs.zName = made->name.c_str();
    vfs.pAppData = made.get();
    vfs.xOpen = layerOpen;
    vfs.xDelete = layerDelete;
    vfs.xAccess = layerAccess;
    vfs.xFullPathname = layerFullPathname;
    vfs.xDlOpen = base->xDlOpen ? layerDlOpen : nullptr;
    vfs.xDlError = base->xDlError ? layerDlError : nullptr;
    vfs.xDlSym = base->xDlSym ? layerDlSym : nullptr;
    vfs.xDlClose = base->xDlClose ? layerDlClose : nullptr;
    vfs.xRandomness = layerRandomness;
    vfs.xSleep = layerSleep;
    vfs.xCurrentTime = layerCurrentTime;
    vfs.xGetLastError = layerGetLastError;
    if (vfs.iVersion >= 2) {
        vfs.xCurrentTimeInt64 = base->xCurrentTimeInt64 ? layerCurrentTimeInt64 : nullptr;
    }
    if (vfs.iVersion >= 3) {
        vfs.xSetSystemCall = base->xSetSystemCall ? layerSetSystemCall : nullptr;
        vfs.xGetSystemCall = base->xGetSystemCall ? layerGetSystemCall : nullptr;
        vfs.xNextSystemCall = base->xNextSystemCall ? layerNextSystemCall : nullptr;
    }
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) {
        layers.erase(base);
        return nullptr;
    }
    layer = std::move(made);
    return layer->name.c_str();
}
