#pragma once

#include <streambuf>
#include <string>

// A stream buffer that writes straight to a file descriptor. The runner keeps its own copy of
// standard output this way and points descriptor 1 at standard error, so that nothing but its
// JSON lines can reach standard output, whatever a library prints.
class FdOutputBuffer : public std::streambuf {
public:
    // `fd` is owned and closed by the buffer.
    explicit FdOutputBuffer(int fd) : fd_(fd) {}
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool flushPending();

    int fd_;
    std::string pending_;  // written out at each flush (std::endl) and when it grows large
};
