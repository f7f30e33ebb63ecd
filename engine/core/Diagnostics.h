#pragma once

#include <functional>
#include <set>
#include <string>

namespace engine {

// Where missing assets are reported: once per name, to a sink (stderr unless the host sets one).
class Diagnostics {
public:
    // Receives the missing name itself.
    using Sink = std::function<void(const std::string& name)>;

    void reportMissing(const std::string& name);
    void setSink(Sink sink) { sink_ = std::move(sink); }
    bool wasReported(const std::string& name) const { return reported_.count(name) != 0; }
    const std::set<std::string>& missing() const { return reported_; }
    // Forgets what was reported (test isolation).
    void reset() { reported_.clear(); }

private:
    Sink sink_;
    std::set<std::string> reported_;
};

}  // namespace engine
