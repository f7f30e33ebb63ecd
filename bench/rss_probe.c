/* Loaded with LD_PRELOAD into any of the programs: when the process exits normally, appends to the
 * file named by RSS_PROBE_OUT its peak resident memory (VmHWM) and what is resident at that moment,
 * file by file (a library, the program, a font or the pack's files it mapped) and the anonymous
 * memory (heap, stacks), from /proc/self/smaps, and the private written pages of all of them. The
 * peak says how much a run needed; the table says who holds it. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_FILES 256

struct Holder {
    char name[256];
    long kib;
};

static struct Holder holders[MAX_FILES];
static int holderCount = 0;
/* Pages only this process holds and has written: its heap, stacks and the libraries' data it
 * changed. The rest of the resident memory is mostly libraries' code, shared with every process
 * that maps them. */
static long privateDirtyKib = 0;

static void add(const char* name, long kib) {
    for (int i = 0; i < holderCount; ++i) {
        if (strcmp(holders[i].name, name) == 0) {
            holders[i].kib += kib;
            return;
        }
    }
    if (holderCount < MAX_FILES) {
        snprintf(holders[holderCount].name, sizeof holders[holderCount].name, "%s", name);
        holders[holderCount].kib = kib;
        ++holderCount;
    }
}

static int byKib(const void* a, const void* b) {
    const long d = ((const struct Holder*)b)->kib - ((const struct Holder*)a)->kib;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

static void report(void) {
    const char* path = getenv("RSS_PROBE_OUT");
    if (path == NULL) {
        return;
    }
    FILE* out = fopen(path, "a");
    FILE* status = fopen("/proc/self/status", "r");
    FILE* smaps = fopen("/proc/self/smaps", "r");
    if (out == NULL || status == NULL || smaps == NULL) {
        return;
    }
    char line[512];
    while (fgets(line, sizeof line, status)) {
        if (strncmp(line, "VmHWM:", 6) == 0 || strncmp(line, "VmRSS:", 6) == 0) {
            fputs(line, out);
        }
    }
    /* A mapping's header line names its file (or nothing, or [heap]); its Rss: line follows. */
    char current[256] = "[anonymous]";
    while (fgets(line, sizeof line, smaps)) {
        long kib = 0;
        if (sscanf(line, "Rss: %ld kB", &kib) == 1) {
            add(current, kib);
            continue;
        }
        if (sscanf(line, "Private_Dirty: %ld kB", &kib) == 1) {
            privateDirtyKib += kib;
            continue;
        }
        char range[64], perms[8], offset[16], device[16];
        long inode = 0;
        int used = 0;
        if (sscanf(line, "%63s %7s %15s %15s %ld %n", range, perms, offset, device, &inode, &used) == 5 &&
            strchr(range, '-') != NULL) {
            const char* file = line + used;
            size_t length = strcspn(file, "\n");
            if (length == 0 || file[0] == '[') {
                snprintf(current, sizeof current, "[anonymous]");
            } else {
                snprintf(current, sizeof current, "%.*s", (int)length, file);
            }
        }
    }
    fprintf(out, "Private_Dirty:\t%8ld kB\n", privateDirtyKib);
    qsort(holders, (size_t)holderCount, sizeof holders[0], byKib);
    for (int i = 0; i < holderCount; ++i) {
        if (holders[i].kib > 0) {
            fprintf(out, "%8ld kB  %s\n", holders[i].kib, holders[i].name);
        }
    }
    fclose(out);
}

__attribute__((constructor)) static void install(void) {
    atexit(report);
}
