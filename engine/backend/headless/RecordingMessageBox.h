#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Stands in for the native message box: each one shown is kept and handed to an optional listener.
class RecordingMessageBox {
public:
    struct Record {
        std::string text;
        std::string title;
    };
    using Listener = std::function<void(const Record&)>;

    void show(const std::string& text, const std::string& title);
    const std::vector<Record>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    void setListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::vector<Record> records_;
    Listener listener_;
};

}  // namespace engine
