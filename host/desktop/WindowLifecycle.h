#pragma once

class SessionRecorder;

// Background and foreground reach the game once each, however many window events say so.
class WindowLifecycle {
public:
    // `recorder` is not owned and must outlive this; null when nothing is recorded.
    explicit WindowLifecycle(SessionRecorder* recorder) : recorder_(recorder) {}
    void background();
    void foreground();
    bool inBackground() const { return inBackground_; }

private:
    SessionRecorder* recorder_;  // not owned; null when nothing is recorded
    bool inBackground_ = false;
};
