/*
 * Gathers stream output in memory and writes it to a file descriptor once 64 KiB are pending, on a
 * sync or at destruction.
 */
#include "FdOutputBuffer.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr size_t kFlushAt = 64 * 1024;
}

FdOutputBuffer::~FdOutputBuffer() {
    // Must precede the close, since the pending bytes still need the descriptor.
    flushPending();
    close(fd_);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kFlushAt && !flushPending()) {
        return traits_type::eof();
    }
    return c;
}

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize count) {
    pending_.append(data, static_cast<size_t>(count));
    if (pending_.size() >= kFlushAt && !flushPending()) {
        return 0;
    }
    return count;
}

int FdOutputBuffer::sync() {
    return flushPending() ? 0 : -1;
}

bool FdOutputBuffer::flushPending() {
    size_t done = 0;
    while (done < pending_.size()) {
        ssize_t written = write(fd_, pending_.data() + done, pending_.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // Drops the unsent rest, so a failed flush is not retried with the same bytes.
            pending_.clear();
            return false;
        }
        // A write may take fewer bytes than asked; the next pass resumes after them.
        done += static_cast<size_t>(written);
    }
    pending_.clear();
    return true;
}
