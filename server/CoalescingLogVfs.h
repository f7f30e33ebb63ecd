#pragma once

#include <sqlite3.h>

// A file system layer for SQLite over another one that hands each commit's log frames to the
// file in one write. SQLite writes a frame as two calls (its 24-byte header, then its page), so
// a commit of a dozen pages made two dozen pwrite calls, each taking the file's lock and
// walking the page cache again: a fifth of the board's writer's time. Here the consecutive
// writes to a "-wal" file wait in a buffer and go out as one, before anything that could need
// them in the file: its sync (every commit under synchronous=FULL), a read, its size, a
// truncation, a file control, its closing, and the barrier SQLite passes before it publishes new
// frames in the log's index (so that no other connection is ever told of frames not yet
// written). A failed write is reported by the call that flushed it. Every other file goes
// straight through.
class CoalescingLogVfs {
public:
    // The name of the layer over `base` (registered once per base, kept for the process's life;
    // never the default), to be given to sqlite3_open_v2. Null when it cannot be registered.
    static const char* nameOver(sqlite3_vfs* base);

    // Whether the log of `db` (opened through a layer) leaves its syncs to its caller: a sync
    // then writes what waits and returns, and the caller makes the commit durable itself (one
    // fdatasync for several commits, outside the connection's lock) before it tells anyone of
    // it. False when the connection's log is not a layer's (nothing changes then).
    static bool leaveSyncsToCaller(sqlite3* db, bool leave);
};
