#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "HttpRequest.h"
#include "HttpResponse.h"

// A folder of files served as they are: the browser build of the game, next to the endpoints.
// Every regular file under the folder is read once, at load, so a request can only ever reach a
// file that was there then (no path from a client is ever joined to the folder), and serving
// costs no disk access. A file "NAME.gz" or "NAME.br" beside "NAME" is its precompressed form,
// sent to a client that accepts that encoding.
class StaticSite {
public:
    // The whole site is held in memory: a folder larger than this is refused at load.
    static constexpr size_t kMaxBytes = size_t{512} << 20;

    // Reads `folder`; null with a message in *error when it is not a readable folder, holds no
    // index.html or is larger than kMaxBytes.
    static std::unique_ptr<StaticSite> load(const std::string& folder, std::string* error);

    // The answer to a GET or HEAD of a file of the site ("/" is "/index.html"); nullopt when the
    // site has no file at that path, so that the caller answers as it would without a site.
    std::optional<HttpResponse> answer(const HttpRequest& request) const;

    size_t fileCount() const { return files_.size(); }

private:
    struct File {
        std::string contentType;
        std::string etag;  // quoted, of the plain bytes
        bool immutable = false;
        std::string plain;
        std::optional<std::string> gzip, brotli;  // the precompressed forms present
    };

    std::unordered_map<std::string, File> files_;  // by URL path, "/index.html"
};
