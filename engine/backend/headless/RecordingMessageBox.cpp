/*
 * Appends each message to the log, then passes the stored entry to the listener, if set.
 */
#include "engine/backend/headless/RecordingMessageBox.h"

namespace engine {

void RecordingMessageBox::show(const std::string& text, const std::string& title) {
    records_.push_back(Record{text, title});
    if (listener_) {
        listener_(records_.back());
    }
}

}  // namespace engine
