#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/SettingsStore.h"

// Writes a session played in the window as a runner script, so that `zelvoria-sim FILE` plays
// it again frame for frame: the frame size, the device clock and the saved state at the start,
// then every input at the frame it reached the game, with `frames N` between. Each line reaches
// the file as soon as it is written, and the frames that pass without input are written at
// least once a second, so a crash leaves a replay of everything up to it.
class SessionRecorder {
public:
    // Null with the reason in *error when the file cannot be created.
    static std::unique_ptr<SessionRecorder> create(const std::string& path, std::string* error);
    // Kept in memory instead, at most `maxBytes` of it: past that the recording stops growing and
    // says so (overflowed). Nothing is kept until begin().
    static std::unique_ptr<SessionRecorder> createInMemory(size_t maxBytes);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The script's opening: `window`, `clock`, one `store set` per saved key, then `launch` or the
    // `scene` the game was started in (empty: the launch's own first scene).
    void begin(int frameWide, int frameHigh, int64_t clockEpoch,
               const std::vector<engine::SettingsStore::Entry>& store, const std::vector<std::string>& scene);
    // One frame of 1/60 s has passed, stepped or (in the background) not.
    void framePassed();
    // A touch at a point of the game (points, origin bottom left); `verb` is down, move or up.
    void touch(const char* verb, float x, float y);
    // Any other command line, as the runner reads it (`key back`, `purchase ok soul.01`, ...).
    void command(const std::string& line);
    // The clean end: the frames still pending, then `state`, and the fields the window ended
    // with as a comment, so that the runner's answer to `state` can be held against it.
    void end(const std::string& finalFields);

    int64_t frames() const { return frames_; }
    // True once a line could not be written (a full disk, a lost device). The first failure is
    // reported on stderr at once, and nothing more is written: a script with a hole in it would
    // replay another game.
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

    // `follower` (not owned; null: none) hears every frame, touch and command this one does.
    void setFollower(SessionRecorder* follower) { follower_ = follower; }
    // In memory: forgets everything and keeps nothing until the next begin().
    void clear();
    // In memory: the script so far, with the frames still pending and `extraFrames` more.
    std::string text(int64_t extraFrames) const;
    bool overflowed() const { return overflowed_; }
    bool recording() const { return file_ != nullptr || active_; }

    // A word as the runner reads it back: bare when it is safe so, else quoted with escapes.
    static std::string quote(const std::string& word);
    // A float as the shortest decimal that reads back to the same float.
    static std::string number(float value);

private:
    SessionRecorder(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
    void writePendingFrames();
    void writeLine(const std::string& line);

    std::FILE* file_;  // owned; null: in memory
    std::string path_;
    bool failed_ = false;
    SessionRecorder* follower_ = nullptr;  // not owned
    std::string memory_;
    size_t maxBytes_ = 0;
    bool active_ = false;  // in memory: between begin() and clear()
    bool overflowed_ = false;
    int64_t frames_ = 0;
    int64_t pendingFrames_ = 0;
};
