/*
 * Decodes pictures on one background thread fed by a queue. decode adds a job and hands its future
 * to the caller; run takes jobs from the front and fulfils their promises. mutex_ guards the queue
 * and both flags.
 */
#include "engine/assets/DecodeWorker.h"

#include <utility>

#include "engine/assets/TextureCache.h"

namespace engine {

DecodeWorker::~DecodeWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::future<Image> DecodeWorker::decode(const std::string& name, int maxSize) {
    std::future<Image> future;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job& job = jobs_.emplace_back();
        job.name = name;
        job.maxSize = maxSize;
        future = job.result.get_future();
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
    return future;
}

void DecodeWorker::cancelQueued() {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.clear();
    // With a decode under way, run gives this signal itself when it finishes.
    if (!busy_) {
        idle_.notify_all();
    }
}

void DecodeWorker::waitUntilIdle() const {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DecodeWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set before unlocking, so that waitUntilIdle does not take the emptied queue for
        // idleness.
        busy_ = true;
        // Decoding is slow; without the lock, callers can queue or cancel meanwhile.
        lock.unlock();
        Image image;
        std::string ignored;  // a failure is reported when the picture is taken
        TextureCache::loadImage(job.name, image, job.maxSize, ignored);
        job.result.set_value(std::move(image));
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) {
            idle_.notify_all();
        }
    }
}

}  // namespace engine
