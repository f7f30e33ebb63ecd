// The bytes a client sends the game server, as its event loop reads them: the request parser,
// then for a whole POST the submission check. Neither crashes; the parser never asks for more
// than one request's worth of bytes, a request it reads holds no line break where a line of its
// head was, and every refusal of a submission is the one JSON form.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "HttpRequestParser.h"
#include "RankingApi.h"
#include "RankingStore.h"

namespace {

bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    // Small limits, so that the fuzzer meets both of them often.
    const HttpRequestParser::Limits limits{512, 2048};
    HttpRequest request;
    bool keepAlive = true;
    size_t used = 0;
    int status = 0;
    const HttpRequestParser::Result result =
        HttpRequestParser::parse(in, limits, &request, &keepAlive, &used, &status);

    if (result == HttpRequestParser::Result::NeedMore &&
        in.size() > limits.maxHeadBytes + limits.maxBodyBytes) {
        __builtin_trap();  // waiting on more than a whole request can be: a client could fill memory
    }
    if (result == HttpRequestParser::Result::Bad && status != 400 && status != 411 && status != 413 &&
        status != 431 && status != 505) {
        __builtin_trap();  // a refusal the event server has no words for
    }
    if (result != HttpRequestParser::Result::Done) {
        return 0;
    }
    if (used > in.size() || request.body.size() > limits.maxBodyBytes ||
        in.compare(used - request.body.size(), request.body.size(), request.body) != 0) {
        __builtin_trap();  // a body that is not the bytes before the next request
    }
    if (request.path.empty() || request.path[0] != '/' || holdsLineBreak(request.method) ||
        holdsLineBreak(request.path) || holdsLineBreak(request.query)) {
        __builtin_trap();
    }
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || holdsLineBreak(name) || holdsLineBreak(value)) {
            __builtin_trap();  // a header line read as if it were two, or two as one
        }
    }

    static const std::unique_ptr<RankingApi> api = [] {
        std::string error;
        return std::make_unique<RankingApi>(RankingStore::open(":memory:", &error), 0);
    }();
    RankingSubmission submission;
    const std::optional<HttpResponse> refused = api->check(request, 1767225600, &submission);
    if (refused) {
        const nlohmann::json body = nlohmann::json::parse(refused->body, nullptr, false);
        if (refused->status != 400 || !body.is_object() || !body.contains("error") ||
            !body.contains("field")) {
            __builtin_trap();  // a refusal of a field in another form than every other
        }
    } else if (submission.name.empty() || submission.player.empty() || submission.chara < 0 ||
               submission.chara > 1 || submission.score < 0) {
        __builtin_trap();  // a submission the board would take that the checks should have refused
    }
    return 0;
}
