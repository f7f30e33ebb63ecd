#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "engine/assets/Image.h"

namespace engine {

// One thread that decodes pictures in the order they were asked for, for
// TextureCache::preloadInBackground. One worker rather than a thread per picture: the pictures
// are wanted a second or more later, and a burst of new threads in the frame that asks for them
// costs that frame milliseconds and takes the cores it draws on.
class DecodeWorker {
public:
    DecodeWorker() = default;
    // Drops what has not started and waits for the decode under way.
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Queues `name` (TextureCache::loadImage with `maxSize`); the future gives its pixels, or an
    // empty picture when it cannot be decoded. The thread starts with the first request.
    std::future<Image> decode(const std::string& name, int maxSize);
    // Drops every request not yet started; their futures report a broken promise.
    void cancelQueued();
    // Blocks until nothing is queued or being decoded (a decoder waits for this before it goes).
    void waitUntilIdle() const;

private:
    struct Job {
        std::string name;
        int maxSize = 0;
        std::promise<Image> result;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;          // a job was queued, or the worker must stop
    mutable std::condition_variable idle_;  // the queue ran empty with nothing under way
    std::deque<Job> jobs_;
    bool busy_ = false;  // a job is being decoded
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
