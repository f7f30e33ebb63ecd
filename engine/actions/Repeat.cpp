/*
 * Plays an inner action several times on one line of time. advance feeds dt to the current run; a
 * finished run is stopped and counted, and the next one gets the time left over. update turns
 * eased progress into seconds and goes through the same advance, with reached_ holding the time
 * already requested.
 */
#include "engine/actions/Repeat.h"

#include <limits>

namespace engine {

namespace {

float repeatedDuration(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    if (!action) {
        return 0;
    }
    if (times == kRepeatForever) {
        return std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(static_cast<double>(action->duration()) * times);
}

}  // namespace

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    if (!action) {
        return nullptr;
    }
    return RefPtr<Repeat>::adopt(new Repeat(std::move(action), times));
}

// The base is initialised first, so the duration is read before action is moved into inner_.
Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(repeatedDuration(action, times)), inner_(std::move(action)), times_(times) {}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    reached_ = 0;
    if (times_ > 0) {
        inner_->startWithTarget(target);
    }
}

double Repeat::advance(double dt) {
    if (isDone()) {
        return dt;
    }
    if (times_ == 0) {
        setDone(true);
        return dt;
    }
    const bool forever = times_ == kRepeatForever;
    double left = dt;
    while (true) {
        // With a 0.4 s action 3 times, dt = 1.0 finishes two runs and puts 0.2 s into the third.
        left = inner_->advance(left);
        if (left < 0) {
            return -1;
        }
        inner_->stop();
        ++completed_;
        if (!forever && completed_ >= times_) {
            setDone(true);
            return left;
        }
        inner_->startWithTarget(target());
        // An endless repeat of something without duration runs once a frame, not for ever now.
        if (forever && inner_->duration() <= kEndTolerance) {
            return -1;
        }
    }
}

void Repeat::update(float t) {
    if (times_ == kRepeatForever) {
        return;
    }
    const double to = static_cast<double>(t) * duration();
    // Progress that falls back, as some easings do, is ignored, since finished runs are not
    // undone.
    if (to > reached_) {
        const double step = to - reached_;
        reached_ = to;
        // At the end a huge step completes the remaining runs, so rounding in the summed steps
        // can't leave the last one short.
        advance(t >= 1 ? std::numeric_limits<double>::max() / 4 : step);
    }
}

void Repeat::stop() {
    // A finished repeat has already stopped its last run.
    if (!isDone()) {
        inner_->stop();
    }
    ActionInterval::stop();
}

}  // namespace engine
