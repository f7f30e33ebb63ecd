/*
 * Runs a real GameServer over a small site folder and checks over loopback HTTP what it serves and
 * what it refuses. The fixture writes the files first and starts the server afterwards, because
 * the server answers from what it loaded at the start. Tests fetch with getWith, which keeps the
 * raw head and the undecoded body, and pick single headers out with headerValue. The last test
 * uses no fixture, since there the start itself must fail.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameServer.h"
#include "HttpClient.h"
#include "ServerOptions.h"
#include "TestFolder.h"

namespace {

// Missing parent folders are made first, since an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed when the call returns.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One GET with these request headers; the answer's raw head and body.
HttpAnswer getWith(int port, const std::string& path, const std::vector<std::string>& headers) {
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, urlOf(port, path).c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 3000L);
    // Keeps curl from using signals for its timeouts; the server's threads run in this same
    // process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The path goes as written: curl would otherwise squash "/../" before sending it.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    // Body and head go through the same callback into separate strings. CURLOPT_ACCEPT_ENCODING is
    // not set, so curl neither asks for compression itself nor decodes what arrives.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    curl_slist* list = nullptr;
    for (const std::string& header : headers) {
        list = curl_slist_append(list, header.c_str());
    }
    // With no headers given the list stays null and curl sends its defaults. curl does not copy
    // the list, so it is freed only after the transfer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // A 404 still counts as reached: without CURLOPT_FAILONERROR, curl reports an error status as
    // a completed transfer.
    if (curl_easy_perform(curl) == CURLE_OK) {
        answer.reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    }
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return answer;
}

// The value of a header in a raw head, empty when absent (names compared case-blind).
std::string headerValue(const std::string& head, const std::string& name) {
    // Only the copies are lowered, and lowering keeps the length, so an offset found in them also
    // fits `head`, from which the value is cut with its case intact.
    std::string lowerHead = head;
    std::string lowerName = name + ":";
    for (auto* text : {&lowerHead, &lowerName}) {
        for (char& c : *text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // The leading newline ties the name to the start of a line, so "Type" does not match inside
    // "Content-Type". For "ETag" in "HTTP/1.1 200 OK\r\nETag: x\r\n" the newline is at 16, so the
    // value starts at 16 + 1 + 5 = 22, on the blank before x.
    const size_t at = lowerHead.find("\n" + lowerName);
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = at + 1 + lowerName.size();
    std::string value = head.substr(start, head.find("\r\n", start) - start);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

// Gives each test its own site and server. `outside` lies beside the served folder, so a path that
// climbs one level out of the site would find secret.txt there.
class StaticSiteTest : public testing::Test {
protected:
    void SetUp() override {
        writeFile(folder + "/index.html", "<!doctype html><title>Zelvoria</title>");
        // The length is given because the bytes contain zeros; without it the string would end at
        // the first one.
        writeFile(folder + "/zelvoria.0123abcd.wasm", std::string("\0asm\1\0\0\0", 8));
        writeFile(folder + "/zelvoria.0123abcd.wasm.gz", "gzipped wasm");
        writeFile(folder + "/zelvoria.0123abcd.wasm.br", "brotli wasm");
        writeFile(folder + "/sw.js", "self.addEventListener('fetch', () => {});");
        writeFile(folder + "/pack/chara_01_03.png", "png bytes");
        writeFile(folder + "/pack/voice title.mp3", "mp3 bytes");
        writeFile(outside + "/secret.txt", "not for clients");
        // A FIFO among the files must neither block the start nor be served.
        ASSERT_EQ(mkfifo((folder + "/pipe.js").c_str(), 0600), 0);

        // Port 0 lets the system pick a free port, which the tests read back through
        // server->port().
        GameServer::Options options = serverOptions("127.0.0.1", 0, "Asia/Tokyo");
        options.web = folder;
        server = std::make_unique<GameServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }
    void TearDown() override {
        // The server goes before its folder. This also runs after a failed SetUp, where `server`
        // may still be null and reset() does nothing.
        server.reset();
        std::filesystem::remove_all(root);
    }

    // Members are initialised in the order declared, so `root` must stay above the two paths built
    // from it.
    const std::string root = freshTestFolder("static_site");
    const std::string folder = root + "/web";
    const std::string outside = root + "/outside";
    std::unique_ptr<GameServer> server;
};

// The wasm file with 0123abcd in its name may be cached for a year (31536000 seconds) without
// asking again; the other files must be revalidated.
TEST_F(StaticSiteTest, ServesFilesWithTheirTypesAndCacheRules) {
    struct Case {
        const char* path;
        std::string body;
        const char* contentType;
        const char* cacheControl;
    };
    const Case cases[] = {
        {"/", "<!doctype html><title>Zelvoria</title>", "text/html; charset=utf-8", "no-cache"},
        {"/index.html", "<!doctype html><title>Zelvoria</title>", "text/html; charset=utf-8", "no-cache"},
        {"/zelvoria.0123abcd.wasm", std::string("\0asm\1\0\0\0", 8), "application/wasm",
         "public, max-age=31536000, immutable"},
        {"/sw.js", "self.addEventListener('fetch', () => {});", "text/javascript; charset=utf-8", "no-cache"},
        {"/pack/chara_01_03.png", "png bytes", "image/png", "no-cache"},
        {"/pack/voice%20title.mp3", "mp3 bytes", "audio/mpeg", "no-cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpAnswer answer = getWith(server->port(), c.path, {});
        ASSERT_TRUE(answer.reached);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(headerValue(answer.headers, "Content-Type"), c.contentType);
        EXPECT_EQ(headerValue(answer.headers, "Cache-Control"), c.cacheControl);
        // No Accept-Encoding was sent, so even the wasm file, which has .gz and .br forms beside
        // it, must come plain.
        EXPECT_EQ(headerValue(answer.headers, "Content-Encoding"), "");
        EXPECT_EQ(headerValue(answer.headers, "Cross-Origin-Opener-Policy"), "same-origin");
        EXPECT_EQ(headerValue(answer.headers, "Cross-Origin-Embedder-Policy"), "require-corp");
    }
    // The endpoints keep their own answers beside the site.
    EXPECT_NE(getWith(server->port(), "/ranking.html", {}).body.find("<html"), std::string::npos);
    EXPECT_EQ(getWith(server->port(), "/zelvo/unixtime.php", {}).status, 200);
}

TEST_F(StaticSiteTest, SendsThePrecompressedFormTheClientAccepts) {
    struct Case {
        const char* acceptEncoding;
        const char* contentEncoding;
        std::string body;
    };
    const Case cases[] = {
        {"Accept-Encoding: gzip, deflate, br", "br", "brotli wasm"},
        {"Accept-Encoding: gzip", "gzip", "gzipped wasm"},
        {"Accept-Encoding: br;q=0, gzip;q=0.5", "gzip", "gzipped wasm"},
        {"Accept-Encoding: identity", "", std::string("\0asm\1\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceptEncoding);
        const HttpAnswer answer = getWith(server->port(), "/zelvoria.0123abcd.wasm", {c.acceptEncoding});
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(headerValue(answer.headers, "Content-Encoding"), c.contentEncoding);
        // Expected on the plain answer too, so that a cache does not hand one client's encoding to
        // another.
        EXPECT_EQ(headerValue(answer.headers, "Vary"), "Accept-Encoding");
        // Whatever encoding is sent, the type is the file's own.
        EXPECT_EQ(headerValue(answer.headers, "Content-Type"), "application/wasm");
    }
}

// The tag is sent back exactly as received, quotes included; a tag that does not match gets the
// whole file again.
TEST_F(StaticSiteTest, AnswersAnUnchangedFileWith304) {
    const HttpAnswer first = getWith(server->port(), "/sw.js", {});
    const std::string etag = headerValue(first.headers, "ETag");
    ASSERT_FALSE(etag.empty());
    const HttpAnswer again = getWith(server->port(), "/sw.js", {"If-None-Match: " + etag});
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(getWith(server->port(), "/sw.js", {"If-None-Match: \"0000\""}).status, 200);
}

TEST_F(StaticSiteTest, ReachesNothingButTheFilesItLoaded) {
    writeFile(folder + "/later.html", "written after the start");
    const char* paths[] = {"/../outside/secret.txt",
                           "/%2e%2e/outside/secret.txt",
                           "/pack/../../outside/secret.txt",
                           "/later.html",
                           "/pipe.js",
                           "/pack",
                           "/missing.js",
                           "/index.html%00",
                           "/%zz"};
    // Covers climbing out of the folder plainly and percent-encoded, a file added after the start,
    // the FIFO, a folder, an encoded zero byte and a malformed escape. Each gets the same 404.
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const HttpAnswer answer = getWith(server->port(), path, {});
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.body.find("not for clients"), std::string::npos);
    }
    // Only GET and HEAD read the site.
    EXPECT_EQ(request(urlOf(server->port(), "/index.html"), "POST", "{}").status, 404);
    const HttpAnswer head = request(urlOf(server->port(), "/index.html"), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
}

// A bad folder is reported by start() returning false with a reason, not by 404s later.
TEST(StaticSiteStart, RefusesAFolderItCannotServe) {
    const std::string root = freshTestFolder("static_site_refused");
    writeFile(root + "/no-index/app.js", "x");
    writeFile(root + "/a-file", "x");
    const std::pair<std::string, std::string> cases[] = {
        {root + "/missing", "not a folder"},
        {root + "/a-file", "not a folder"},
        {root + "/no-index", "no index.html"},
    };
    for (const auto& [folder, message] : cases) {
        SCOPED_TRACE(folder);
        GameServer::Options options = serverOptions("127.0.0.1", 0, "Asia/Tokyo");
        options.web = folder;
        GameServer server(options);
        std::string error;
        EXPECT_FALSE(server.start(&error));
        // The message only has to occur somewhere in the error, so the wording around it can
        // change.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    std::filesystem::remove_all(root);
}

}  // namespace
