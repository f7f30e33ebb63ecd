/*
 * Opens a path, checks the open descriptor's type and size, then reads it piece by piece up to the
 * limit. Asking the descriptor instead of the path means that what was checked is what gets read,
 * even if the path is replaced meanwhile. *text is written only for Read and *why only for
 * Refused, and once the file is open every outcome passes the one close at the end.
 */
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

std::string tooLarge(std::size_t limit) {
    return "is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

RegularFile::Outcome RegularFile::read(const std::string& path, std::size_t limit, std::string* text,
                                       std::string* why) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer before fstat could
    // tell what it is. It changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT counts as missing; other failures, such as a lack of permission, are refused
        // with the system's reason.
        if (errno == ENOENT) {
            return Outcome::Missing;
        }
        *why = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return Outcome::Refused;
    }
    struct stat info {};
    Outcome outcome = Outcome::Read;
    if (fstat(fd, &info) != 0) {
        *why = std::string("cannot be read (") + std::strerror(errno) + ")";
        outcome = Outcome::Refused;
    } else if (!S_ISREG(info.st_mode)) {
        *why = std::string("is ") + kindOf(info.st_mode) + ", not a file to read";
        outcome = Outcome::Refused;
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        *why = tooLarge(limit);
        outcome = Outcome::Refused;
    }
    if (outcome == Outcome::Read) {
        // A file that grows while it is read is still held to the bound.
        std::string bytes;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            // A signal came before any data was read; nothing is lost, so the read is tried again.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                *why = std::string("cannot be read (") + std::strerror(errno) + ")";
                outcome = Outcome::Refused;
                break;
            }
            if (got == 0) {
                break;
            }
            // Checked before appending, so `bytes` never exceeds the limit; a file of exactly
            // `limit` bytes passes. With a limit of 100000, a first piece of 65536 fits, and a
            // second of 40000 would make 105536 and is refused.
            if (bytes.size() + static_cast<std::size_t>(got) > limit) {
                *why = tooLarge(limit);
                outcome = Outcome::Refused;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        // After a failure partway the caller's *text keeps its old content instead of half a file.
        if (outcome == Outcome::Read) {
            *text = std::move(bytes);
        }
    }
    ::close(fd);
    return outcome;
}
