/*
 * Turns each host call into one log event, with its arguments in order as JSON strings or
 * integers.
 */
#include "RecordingHostServices.h"

void RecordingHostServices::call(const std::string& method, const std::vector<Arg>& args) {
    SimJson list = SimJson::array();
    for (const Arg& arg : args) {
        if (const std::string* text = std::get_if<std::string>(&arg)) {
            list.push_back(*text);
        } else {
            list.push_back(std::get<int>(arg));
        }
    }
    log_->add({{"host", method}, {"args", std::move(list)}});
}
