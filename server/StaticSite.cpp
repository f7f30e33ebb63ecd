/*
 * Builds a map from URL path to file bytes once, then answers requests out of that map alone. The
 * load step walks the folder and sets compressed files aside until the walk is over, since a walk
 * promises no order between a file and its compressed form; only then is each joined to its plain
 * file. The answer step decodes the request's path, looks it up exactly as stored, and settles the
 * caching headers before it chooses between a 304, a compressed body and the plain one. It changes
 * nothing in the map, so each body is copied out.
 */
#include "StaticSite.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

struct Type {
    const char* extension;
    const char* contentType;
};

// What the browser build and its pack hold; anything else goes as bytes, which browsers never
// run or show in place (with nosniff).
constexpr Type kTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".css", "text/css; charset=utf-8"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".mp3", "audio/mpeg"},
    {".ogg", "audio/ogg"},
    {".wav", "audio/wav"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain; charset=utf-8"},
    {".sim", "text/plain; charset=utf-8"},
    {".fnt", "text/plain; charset=utf-8"},
    {".plist", "application/xml"},
    {".xml", "application/xml"},
};

// Compares the end of the name with each extension, case included, so "A.PNG" goes as bytes. The
// name must be longer than the extension: a file called just ".js" has no type here.
std::string contentTypeOf(const std::string& name) {
    for (const Type& type : kTypes) {
        const std::string extension = type.extension;
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
            return type.contentType;
        }
    }
    return "application/octet-stream";
}

// Lower case only: a part such as "3F9A1C2B" does not count as a hash.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A file whose name carries its content's hash between dots ("zelvoria.3f9a1c2b.wasm") never
// changes under that name, so a browser may keep it for good; every other file is asked again.
bool hasContentHash(const std::string& name) {
    // Looks at each part between two dots. In "zelvoria.3f9a1c2b.wasm" the dots are at 8 and 17,
    // so the part is 17 - 8 - 1 = 8 long and passes. What precedes the first dot or follows the
    // last is never tested.
    size_t start = 0;
    while ((start = name.find('.', start)) != std::string::npos) {
        const size_t end = name.find('.', start + 1);
        if (end == std::string::npos) {
            return false;
        }
        const size_t length = end - start - 1;
        // Digits alone pass too, so a part such as "12345678" marks the file as one that never
        // changes.
        bool hex = length >= 8 && length <= 64;
        for (size_t i = start + 1; hex && i < end; ++i) {
            hex = isHexDigit(name[i]);
        }
        if (hex) {
            return true;
        }
        // The closing dot of this part opens the next one, so no part is skipped.
        start = end;
    }
    return false;
}

std::string etagOf(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: quick, and an ETag needs no strength
    // Unsigned, so that a byte above 0x7f is not sign-extended over the upper bits of the hash.
    // The product wraps at 64 bits, as FNV-1a expects.
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string tag = "\"";
    // Highest four bits first and leading zeros kept, so a tag is always 16 digits between its
    // quotes.
    for (int shift = 60; shift >= 0; shift -= 4) {
        tag.push_back(digits[(hash >> shift) & 0xf]);
    }
    tag.push_back('"');
    return tag;
}

bool readFile(const std::filesystem::path& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// "%2F" and the like decoded; false for a broken escape or a decoded NUL.
bool percentDecode(const std::string& in, std::string* out) {
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out->push_back(in[i]);
            continue;
        }
        // Both digits must be there: "%4" has size 2 and fails at i = 0, while "%41" has size 3
        // and goes on.
        if (i + 2 >= in.size()) {
            return false;
        }
        const std::string digits = in.substr(i + 1, 2);
        // Checked before std::stoi, which would throw on "zz" and would take a sign or a space, as
        // in "+1".
        if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            return false;
        }
        const char c = static_cast<char>(std::stoi(digits, nullptr, 16));
        if (c == '\0') {
            return false;
        }
        out->push_back(c);
        // Skips the two digits; the loop steps over the third character. Decoded text is not read
        // again, so "%2541" gives "%41".
        i += 2;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// True when Accept-Encoding lists `coding` with a weight above zero ("gzip;q=0" refuses it).
bool accepts(const std::string& acceptEncoding, const std::string& coding) {
    size_t start = 0;
    while (start < acceptEncoding.size()) {
        size_t end = acceptEncoding.find(',', start);
        if (end == std::string::npos) {
            end = acceptEncoding.size();
        }
        const std::string item = acceptEncoding.substr(start, end - start);
        const size_t semicolon = item.find(';');
        // Without a semicolon the position is npos and substr takes the whole item. The first item
        // that names the coding decides; "*" is not treated as a match for it.
        if (trimmed(item.substr(0, semicolon)) == coding) {
            const std::string parameter =
                semicolon == std::string::npos ? "" : trimmed(item.substr(semicolon + 1));
            if (parameter.rfind("q=", 0) != 0) {
                return true;
            }
            // Text that is no number reads as 0, so "q=" refuses the coding just as "q=0" does.
            return std::strtod(parameter.c_str() + 2, nullptr) > 0;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::unique_ptr<StaticSite> StaticSite::load(const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
        *error = "--web " + folder + ": not a folder";
        return nullptr;
    }
    auto site = std::unique_ptr<StaticSite>(new StaticSite());
    std::unordered_map<std::string, std::string> gzip, brotli;  // URL path of the plain file -> bytes
    size_t total = 0;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, failure);
    // Each step sets the error code anew: an entry whose type cannot be told is passed over, while
    // a failed open or step ends the loop and is reported after it.
    for (; !failure && walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
        // Only regular files: a FIFO or a device under the folder would block or never end.
        if (!walk->is_regular_file(failure)) {
            continue;
        }
        std::string bytes;
        if (!readFile(walk->path(), &bytes)) {
            *error = "--web: cannot read " + walk->path().string();
            return nullptr;
        }
        // Compressed forms count towards the limit as well, since they are held in memory beside
        // the plain bytes.
        total += bytes.size();
        if (total > kMaxBytes) {
            *error = "--web " + folder + ": holds more than " + std::to_string(kMaxBytes >> 20) + " MiB";
            return nullptr;
        }
        std::string path = "/" + fs::relative(walk->path(), folder).generic_string();
        const auto endsWith = [&path](const char* suffix) {
            const std::string s = suffix;
            return path.size() > s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
        };
        if (endsWith(".gz")) {
            // Keyed by the plain file's path: "/app.js.gz" is kept under "/app.js".
            gzip[path.substr(0, path.size() - 3)] = std::move(bytes);
            continue;
        }
        if (endsWith(".br")) {
            brotli[path.substr(0, path.size() - 3)] = std::move(bytes);
            continue;
        }
        File file;
        const std::string name = walk->path().filename().string();
        file.contentType = contentTypeOf(name);
        file.immutable = hasContentHash(name);
        // Must come before the bytes are moved away on the next line.
        file.etag = etagOf(bytes);
        file.plain = std::move(bytes);
        site->files_.emplace(std::move(path), std::move(file));
    }
    if (failure) {
        *error = "--web " + folder + ": " + failure.message();
        return nullptr;
    }
    // A compressed file without its plain one is served as the file it is.
    for (auto* variants : {&gzip, &brotli}) {
        for (auto& [path, bytes] : *variants) {
            auto file = site->files_.find(path);
            if (file != site->files_.end()) {
                (variants == &gzip ? file->second.gzip : file->second.brotli) = std::move(bytes);
                continue;
            }
            // The suffix cut off during the walk is put back, so the file is found under its own
            // name.
            const std::string stored = path + (variants == &gzip ? ".gz" : ".br");
            File raw;
            raw.contentType = "application/octet-stream";
            raw.etag = etagOf(bytes);
            raw.plain = std::move(bytes);
            site->files_.emplace(stored, std::move(raw));
        }
    }
    // A lone "index.html.gz" does not satisfy this: it was stored above under its full name.
    if (site->files_.count("/index.html") == 0) {
        *error = "--web " + folder + ": no index.html (build it with scripts/web)";
        return nullptr;
    }
    return site;
}

std::optional<HttpResponse> StaticSite::answer(const HttpRequest& request) const {
    std::string path;
    if (!percentDecode(request.path, &path)) {
        return std::nullopt;
    }
    // "/docs/" becomes "/docs/index.html"; "/docs" is looked up as it stands.
    if (!path.empty() && path.back() == '/') {
        path += "index.html";
    }
    const auto found = files_.find(path);
    if (found == files_.end()) {
        return std::nullopt;
    }
    const File& file = found->second;
    HttpResponse response;
    response.contentType = file.contentType;
    response.headers.emplace_back("Cache-Control",
                                  file.immutable ? "public, max-age=31536000, immutable" : "no-cache");
    response.headers.emplace_back("ETag", file.etag);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // A page isolated from other origins may use shared memory (threads in WebAssembly); the game
    // loads nothing from elsewhere, so it loses nothing by it.
    response.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    response.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    response.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
    // Sent even when the plain form goes out, so that a shared cache does not hand one client's
    // form to a client with other encodings.
    if (file.gzip || file.brotli) {
        response.headers.emplace_back("Vary", "Accept-Encoding");
    }
    const std::string& match = request.header("if-none-match");
    // The search inside the header covers a list of tags and the weak form W/"...". The quotes are
    // part of the tag, so a piece of a longer tag does not match.
    if (!match.empty() &&
        (match == file.etag || match == "*" || match.find(file.etag) != std::string::npos)) {
        response.status = 304;
        // Leaves without a body but with the caching headers already added.
        return response;
    }
    const std::string& acceptEncoding = request.header("accept-encoding");
    // Brotli wins whenever it is accepted, whatever the weights: "gzip;q=1, br;q=0.5" gets brotli.
    if (file.brotli && accepts(acceptEncoding, "br")) {
        response.headers.emplace_back("Content-Encoding", "br");
        response.body = *file.brotli;
    } else if (file.gzip && accepts(acceptEncoding, "gzip")) {
        response.headers.emplace_back("Content-Encoding", "gzip");
        response.body = *file.gzip;
    } else {
        response.body = file.plain;
    }
    return response;
}
