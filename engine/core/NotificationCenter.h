#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

// Named broadcasts. Observers are not retained: each removes itself before it dies.
class NotificationCenter {
public:
    void addObserver(Ref* target, const std::string& name, std::function<void()> fn);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void removeAll();
    // Observers added while posting hear the next post.
    void postNotification(const std::string& name);

private:
    struct Observer {
        Ref* target;  // not owned
        std::string name;
        std::function<void()> fn;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace engine
