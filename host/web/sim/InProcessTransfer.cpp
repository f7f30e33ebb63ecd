// The server calls of a scripted run in a page go to the game server inside the module, as the
// native runner's go to the one it embeds. The scripted build links this file in place of
// host/web/BrowserTransfer.cpp.

#include "GameServer.h"
#include "app/ServerTransfer.h"

bool serverTransfer(const std::string& url, std::vector<char>& buffer, size_t limit) {
    const std::optional<std::string> body = GameServer::answer(url);
    if (!body || body->size() > limit || buffer.size() > limit - body->size()) {
        return false;
    }
    buffer.insert(buffer.end(), body->begin(), body->end());
    return !buffer.empty();
}
