#include "HttpResponse.h"

#include <nlohmann/json.hpp>

HttpResponse HttpResponse::refusal(int status, const std::string& why, const std::string& field) {
    nlohmann::json body = {{"error", why}};
    if (!field.empty()) {
        body["field"] = field;
    }
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    // A field named by a client (a duplicated key) may hold anything; the replacement keeps the
    // answer valid UTF-8 whatever it held.
    response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return response;
}
