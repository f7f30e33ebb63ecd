/*
 * Writes a session as script lines, either to a file or to a bounded string in memory; file_ being
 * null selects the second. Frames are only counted as they pass, and the count is written as one
 * `frames` line ahead of the next input, so each input keeps its place in time. Both kinds of
 * output go through writeLine, which stops for good at the first line it cannot keep. Frames,
 * touches and commands are passed on to a follower, but begin, end and clear are not, so the
 * follower needs its own calls.
 */
#include "SessionRecorder.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "SimJson.h"

namespace {

// Frames without input are written at least this often, so that a crash loses under a second.
constexpr int64_t kFramesPerFlush = 60;

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path, std::string* error) {
    // Mode "w" empties a file that already exists under this name.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        *error = "cannot create " + path;
        return nullptr;
    }
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(file, path));
}

std::unique_ptr<SessionRecorder> SessionRecorder::createInMemory(size_t maxBytes) {
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(nullptr, std::string()));
    recorder->maxBytes_ = maxBytes;
    return recorder;
}

SessionRecorder::~SessionRecorder() {
    if (file_) {
        std::fclose(file_);
    }
}

// The size limit and the follower stay set, so begin() can start a new recording in the same
// object.
void SessionRecorder::clear() {
    memory_.clear();
    memory_.shrink_to_fit();
    frames_ = 0;
    pendingFrames_ = 0;
    active_ = false;
    overflowed_ = false;
}

// Adds the pending frames to a copy and leaves the recording unchanged, so it can be called while
// the session goes on. With 7 pending and 3 extra the text ends in "frames 10".
std::string SessionRecorder::text(int64_t extraFrames) const {
    const int64_t frames = pendingFrames_ + extraFrames;
    return frames > 0 ? memory_ + "frames " + std::to_string(frames) + "\n" : memory_;
}

void SessionRecorder::begin(int frameWide, int frameHigh, int64_t clockEpoch,
                            const std::vector<engine::SettingsStore::Entry>& store,
                            const std::vector<std::string>& scene) {
    // Must come first: in memory, writeLine drops lines while active_ is false.
    active_ = true;
    writeLine("# A session recorded by zelvoria. Play it again with `zelvoria-sim FILE` or");
    writeLine("# `zelvoria --replay FILE`.");
    writeLine("window " + std::to_string(frameWide) + " " + std::to_string(frameHigh));
    writeLine("clock " + std::to_string(clockEpoch));
    for (const engine::SettingsStore::Entry& entry : store) {
        writeLine("store set " + quote(entry.key) + " " + engine::SettingsStore::typeName(entry.type) + " " +
                  quote(entry.value));
    }
    if (scene.empty()) {
        writeLine("launch");
        return;
    }
    std::string line = "scene";
    for (const std::string& word : scene) {
        line += " " + quote(word);
    }
    writeLine(line);
}

void SessionRecorder::framePassed() {
    // Told before the recording() test, because a follower may be recording while this one is not.
    if (follower_) {
        follower_->framePassed();
    }
    if (!recording()) {
        return;
    }
    ++frames_;
    // In memory nothing is lost to a crash: frames pile up until the next input.
    if (++pendingFrames_ >= kFramesPerFlush && file_) {
        writePendingFrames();
    }
}

void SessionRecorder::touch(const char* verb, float x, float y) {
    command(std::string(verb) + " " + number(x) + " " + number(y));
}

void SessionRecorder::command(const std::string& line) {
    if (follower_) {
        follower_->command(line);
    }
    if (!recording()) {
        return;
    }
    // The frames before the input must be written first, or it would replay too early.
    writePendingFrames();
    writeLine(line);
}

void SessionRecorder::end(const std::string& finalFields) {
    writePendingFrames();
    writeLine("state");
    writeLine("# the window ended with: " + finalFields);
}

std::string SessionRecorder::quote(const std::string& word) {
    // An empty word needs its quotes too, as it would otherwise vanish from the line. For example,
    // a"b becomes "a\"b".
    bool bare = !word.empty();
    for (const char c : word) {
        if (c == ' ' || c == '\t' || c == '"' || c == '#' || c == '\\' || c == '\n' || c == '\r') {
            bare = false;
        }
    }
    if (bare) {
        return word;
    }
    std::string quoted = "\"";
    for (const char c : word) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

std::string SessionRecorder::number(float value) {
    // The runner's own shortest digits, which every platform's build has (the browser's too).
    return shortestDecimal(value);
}

void SessionRecorder::writePendingFrames() {
    if (pendingFrames_ > 0) {
        writeLine("frames " + std::to_string(pendingFrames_));
        pendingFrames_ = 0;
    }
}

void SessionRecorder::writeLine(const std::string& line) {
    if (!file_) {
        if (!active_ || overflowed_) {
            return;
        }
        // The 1 is for the newline. Once a line is too long, later ones are dropped even if they
        // would fit, since a script with a gap would replay differently.
        if (memory_.size() + line.size() + 1 > maxBytes_) {
            overflowed_ = true;
            return;
        }
        memory_ += line;
        memory_ += '\n';
        return;
    }
    // One write per line, flushed at once: a process killed between two lines leaves whole lines.
    if (failed_) {
        return;
    }
    const std::string withEnd = line + "\n";
    // Cleared so that a failure which sets no errno is reported as "write failed" and not with an
    // older cause.
    errno = 0;
    if (std::fwrite(withEnd.data(), 1, withEnd.size(), file_) != withEnd.size() || std::fflush(file_) != 0) {
        const int cause = errno;
        failed_ = true;
        std::cerr << "zelvoria: the recording " << path_ << " could not be written ("
                  << (cause != 0 ? std::strerror(cause) : "write failed")
                  << "); it stops here and will not replay this session\n";
    }
}
