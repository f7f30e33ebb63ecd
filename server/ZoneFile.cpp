/*
 * Loads a zone file whole into memory and cuts the last line out of such bytes. read() checks the
 * file type by name, opens the file, checks the descriptor again, then copies 16 KiB at a time
 * until the end, an error or the size bound. The check for the format comes last, so *bytes can
 * hold partial or foreign data when false comes back. closingRule() needs only the bytes and opens
 * nothing.
 */
#include "ZoneFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ZoneFile::read(const std::string& path, std::string* bytes, std::string* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    // Opening a device can do something of its own; opening a FIFO waits for a writer.
    if (!S_ISREG(info.st_mode)) {
        *error = "not a regular file";
        return false;
    }
    // Non-blocking and checked again once open: what the name leads to may change in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) {
        *error = "not a regular file";
    }
    bytes->clear();
    char buffer[16 * 1024];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (bytes->size() + static_cast<size_t>(n) > kMaxBytes) {
            *error = "larger than a zone file can be";
            ok = false;
        } else {
            // The bound is tested before the append, so *bytes never grows past kMaxBytes.
            bytes->append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // On fewer than four bytes compare() looks at what there is, so an empty file fails here
    // without throwing.
    if (ok && bytes->compare(0, 4, "TZif") != 0) {
        *error = "not a compiled zone file";
        ok = false;
    }
    return ok;
}

std::string ZoneFile::closingRule(const std::string& bytes) {
    if (bytes.size() < 2 || bytes.back() != '\n') {
        return {};
    }
    // The search starts before the final newline: in "\nJST-9\n" (7 bytes) it finds position 0,
    // and the 7 - 0 - 2 = 5 characters after it are the rule.
    const size_t start = bytes.rfind('\n', bytes.size() - 2);
    if (start == std::string::npos) {
        return {};
    }
    return bytes.substr(start + 1, bytes.size() - start - 2);
}
