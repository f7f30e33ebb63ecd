/*
 * Answers the ranking's HTTP requests: submissions, the board as JSON, the board as a page, and
 * single replays. A submission goes through check(), which turns a body into a RankingSubmission
 * or a refusal, and then in a batch through store(), which writes it and builds the answers.
 * board() and page() read through a short cache: cached() serves an answer while it is fresh,
 * remember() keeps a new one, and generation_, raised by store() after a commit, makes older ones
 * stale. Replays are optional: without replays_ the boards are shown without links.
 */
#include "RankingApi.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

// Scores stay within what every JSON reader holds exactly (2^53 - 1).
constexpr int64_t kMaxScore = 9007199254740991;
constexpr int kDefaultLimit = 10;
constexpr int kMaxLimit = RankingStore::kLongestTop;
constexpr int kPageLimit = 20;
// generation_ counts only the commits made through this object. Scores that other servers write to
// a shared database become visible because a remembered answer is dropped after this time.
constexpr int64_t kCacheMs = 1000;
const char* const kHeroines[2] = {"ピコ", "ルル"};

// The steady clock does not jump when the system time is set, so neither the submission limit nor
// the age of a cached answer is upset by it.
int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// dump() throws on text that is not UTF-8. Names taken in by check() have passed the JSON reader,
// which refuses such text.
HttpResponse json(int status, const nlohmann::json& value) {
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = value.dump();
    return response;
}

HttpResponse fieldError(const std::string& field, const std::string& why) {
    return HttpResponse::refusal(400, why, field);
}

// UTC in a fixed width, so that dates compared as text stand in order of time; the boards put the
// earlier of two equal scores first that way. 0 gives 1970-01-01T00:00:00Z.
std::string isoDate(int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Characters that show nothing: Unicode's white space, its default-ignorable code points (the
// zero-width joiners and spaces, direction marks, variation selectors, fillers, tags) and the
// blank braille pattern, which is how blank names are usually typed.
bool blank(uint32_t c) {
    struct Range {
        uint32_t first;
        uint32_t last;
    };
    static constexpr Range kBlank[] = {
        {0x0009, 0x000D}, {0x0020, 0x0020},   {0x0085, 0x0085},   {0x00A0, 0x00A0},   {0x00AD, 0x00AD},
        {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x1680, 0x1680},   {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x206F},   {0x2800, 0x2800},
        {0x3000, 0x3000}, {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
        {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& range : kBlank) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

// True when some character of the UTF-8 text `name` shows.
bool anyVisible(const std::string& name) {
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte tells the length of the character, and the mask keeps its payload bits:
        // 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E3 80 80 has length 3 and starts with 3; its two
        // continuation bytes make 0xC0 and then 0x3000, the ideographic space, which is blank. The
        // text must be valid UTF-8, since stray bytes are not detected.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length && i + k < name.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        }
        if (!blank(c)) {
            return true;
        }
        i += length;
    }
    return false;
}

// Keys the JSON text writes, at every depth: in valid JSON each colon outside a string ends one.
size_t keysWritten(const std::string& text) {
    size_t keys = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. In {"a:b":{"c":1}} the colon inside the first key is passed over and the
            // count is 2.
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                inString = false;
            }
        } else if (text[i] == '"') {
            inString = true;
        } else if (text[i] == ':') {
            ++keys;
        }
    }
    return keys;
}

// Keys the parsed value holds, at every depth.
size_t keysHeld(const nlohmann::json& value) {
    // An array adds no keys of its own but is searched for objects: {"a":[{"b":1},2]} holds 2. The
    // recursion goes as deep as the JSON is nested.
    size_t keys = value.is_object() ? value.size() : 0;
    if (value.is_structured()) {
        for (const nlohmann::json& inner : value) {
            keys += keysHeld(inner);
        }
    }
    return keys;
}

// The top-level field of the text in which a key is given twice (the key itself at the top), or
// empty. Slower than a plain reading, so only asked when the counts above disagree.
std::string duplicatedField(const std::string& text) {
    std::vector<std::vector<std::string>> open;  // the keys of each object open, arrays as none
    std::string topField;
    std::string duplicated;
    // The parser calls this for each event, and depth 1 at a key means the outermost object. For
    // {"a":{"b":1,"b":2}} topField is a when the second b is found among the keys of the inner
    // object, so a is reported. Later duplicates do not replace the first. Returning true keeps
    // the value.
    const auto watch = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start || event == Event::array_start) {
            open.emplace_back();
        } else if ((event == Event::object_end || event == Event::array_end) && !open.empty()) {
            open.pop_back();
        } else if (event == Event::key && !open.empty()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (depth == 1) {
                topField = key;
            }
            std::vector<std::string>& seen = open.back();
            if (duplicated.empty() && std::find(seen.begin(), seen.end(), key) != seen.end()) {
                duplicated = topField;
            }
            seen.push_back(key);
        }
        return true;
    };
    [[maybe_unused]] const nlohmann::json value = nlohmann::json::parse(text, watch, false);
    return duplicated;
}

// The body as JSON, discarded when malformed. The JSON reader keeps the last of a key given
// twice, so that {"score":1,"score":999999} would be read as whatever a client hid behind what
// it showed: the first key seen twice anywhere is named in *duplicated (the top-level field that
// holds it, when it is nested deeper). A key given twice is the only way the text can write more
// keys than the value holds.
nlohmann::json parseWithoutDuplicates(const std::string& text, std::string* duplicated) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_discarded() && keysWritten(text) != keysHeld(value)) {
        *duplicated = duplicatedField(text);
        if (duplicated->empty()) {
            *duplicated = "body";  // a key of no name given twice: no field to name
        }
    }
    return value;
}

// The name's fault, or empty when it may stand on the board. The JSON reader has already refused
// text that is not UTF-8.
std::string nameFault(const std::string& name) {
    if (name.empty()) {
        return "name must not be empty";
    }
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted: ルル is 6
        // bytes but 2 characters.
        if ((byte & 0xC0) != 0x80) {
            ++characters;
        }
        // C0 controls and DEL; C1 controls are U+0080..U+009F, in UTF-8 C2 80..C2 9F.
        const bool c1 =
            byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return "name must not hold control characters";
        }
    }
    if (characters > RankingApi::kMaxNameCharacters) {
        return "name must be at most 16 characters";
    }
    if (!anyVisible(name)) {
        return "name must show at least one character, not only blanks";
    }
    return {};
}

// PostgresReplayStore puts player ids into an array literal without escaping them. Allowing
// quotes, backslashes or the like here would break that query.
bool validPlayer(const std::string& player) {
    if (player.empty() || player.size() > 64) {
        return false;
    }
    for (char c : player) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The value of `key` in a query string ("chara=0&limit=5"); false when absent.
bool queryValue(const std::string& query, const std::string& key, std::string* value) {
    // The first pair with the key wins. In "chara=0&limit=5" the pairs are cut at 0 to 7 and 8 to
    // 15. A key without an equals sign is found with an empty value, which smallNumber() then
    // refuses. Percent escapes are not decoded.
    size_t start = 0;
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key) {
            *value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool smallNumber(const std::string& text, int low, int high, int* number) {
    // With at most four characters, all of them digits, std::stoi cannot throw. Leading zeros are
    // accepted, so "05" is 5. *number is also written when the value is out of range, so it may be
    // used only after true.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *number = std::stoi(text);
    return *number >= low && *number <= high;
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the source text, so the ampersand of an inserted entity is not escaped again.
    // Both kinds of quote are replaced, which lets the result stand in an attribute too.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string groupedScore(int64_t score) {
    const std::string digits = std::to_string(score);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: for 1234567 that is
        // before index 1 (6 left) and index 4 (3 left), giving 1,234,567. A minus sign would count
        // as a digit, but check() admits no negative score.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

nlohmann::json entriesJson(const std::vector<RankingEntry>& entries,
                           const std::map<std::string, ReplayRecord>& links) {
    nlohmann::json list = nlohmann::json::array();
    for (const RankingEntry& entry : entries) {
        nlohmann::json line = {
            {"rank", entry.rank}, {"name", entry.name}, {"score", entry.score}, {"date", entry.date}};
        // The player id serves only to find the link and is not written to the answer. An entry
        // without a replay simply lacks the four fields below.
        const auto link = links.find(entry.player);
        if (link != links.end()) {
            line["replay"] = link->second.id;
            line["verified"] = link->second.verified;
            line["combo"] = link->second.combo;
            line["items"] = nlohmann::json::parse(link->second.items, nullptr, false);
        }
        list.push_back(std::move(line));
    }
    return list;
}

// The starting items of an entry as the page shows them: "金3 大1 掃0 遠0 元2 魂5".
std::string itemsText(const std::string& items) {
    const nlohmann::json counts = nlohmann::json::parse(items, nullptr, false);
    if (!counts.is_object()) {
        return "";
    }
    static const char* const kinds[][2] = {{"gold", "金"},   {"big", "大"},    {"sweep", "掃"},
                                           {"remote", "遠"}, {"energy", "元"}, {"souls", "魂"}};
    std::string text;
    // The order is that of the table, not of the JSON: {"big":1,"gold":3} gives "金3 大1". Kinds
    // that are missing or not whole numbers are left out.
    for (const auto& kind : kinds) {
        const auto count = counts.find(kind[0]);
        if (count != counts.end() && count->is_number_integer()) {
            text += (text.empty() ? "" : " ") + std::string(kind[1]) + std::to_string(count->get<int64_t>());
        }
    }
    return text;
}

}  // namespace

// The limiter's window is one minute, in the milliseconds of steadyMs(). The Retry-After of a
// refused submission names the same minute and must change with it.
RankingApi::RankingApi(std::unique_ptr<RankingStore> store, int submissionsPerMinute)
    : store_(std::move(store)), limiter_(submissionsPerMinute, 60 * 1000) {}

// Returns the refusal, or nothing when the submission may be stored; *checked is written only
// then. The first fault found is the one reported. Fields of the body that are not looked up below
// are ignored, not refused.
std::optional<HttpResponse> RankingApi::check(const HttpRequest& request, int64_t nowSeconds,
                                              RankingSubmission* checked) {
    // Every attempt counts, so that a client cannot probe the checks at full speed either.
    if (!limiter_.allow(request.peer, steadyMs())) {
        HttpResponse limited =
            HttpResponse::refusal(429, "too many submissions from this address; wait a minute");
        limited.headers.emplace_back("Retry-After", "60");
        return limited;
    }
    // Tested before parsing, which bounds the work and the nesting the recursive key count can
    // meet.
    if (request.body.size() > kMaxBodyBytes) {
        return fieldError("body", "the body must be at most " + std::to_string(kMaxBodyBytes) + " bytes");
    }
    std::string duplicated;
    const nlohmann::json body = parseWithoutDuplicates(request.body, &duplicated);
    if (body.is_discarded() || !body.is_object()) {
        return fieldError("body", "the body must be a JSON object");
    }
    if (!duplicated.empty()) {
        return fieldError(duplicated, "each field may be given once");
    }
    RankingSubmission submission;
    const auto player = body.find("player");
    // The order of the tests matters: get<std::string>() throws on a value of another type, so
    // is_string() must come first.
    if (player == body.end() || !player->is_string() || !validPlayer(player->get<std::string>())) {
        return fieldError("player", "player must be an id of 1 to 64 letters, digits, '-' or '_'");
    }
    submission.player = player->get<std::string>();
    const auto name = body.find("name");
    if (name == body.end() || !name->is_string()) {
        return fieldError("name", "name must be a text");
    }
    submission.name = name->get<std::string>();
    if (const std::string fault = nameFault(submission.name); !fault.empty()) {
        return fieldError("name", fault);
    }
    const auto chara = body.find("chara");
    // A number above the signed range is still an integer to the JSON reader, but becomes negative
    // in get<int64_t>(): 18446744073709551615 reads as -1 and is refused by the test for below 0.
    // No such number wraps round to 0 or 1.
    if (chara == body.end() || !chara->is_number_integer() || chara->get<int64_t>() < 0 ||
        chara->get<int64_t>() > 1) {
        return fieldError("chara", "chara must be 0 or 1");
    }
    submission.chara = chara->get<int>();
    const auto score = body.find("score");
    // Unsigned: JSON integers from 0 up; 3.0, -1 and "3" are refused.
    if (score == body.end() || !score->is_number_unsigned() || score->get<uint64_t>() > kMaxScore) {
        return fieldError("score", "score must be a whole number from 0 up");
    }
    submission.score = static_cast<int64_t>(score->get<uint64_t>());
    const auto combo = body.find("combo");
    // The combo may be absent, and the submission then keeps its default. A combo that is present
    // but malformed is refused rather than ignored.
    if (combo != body.end()) {
        if (!combo->is_number_unsigned() || combo->get<uint64_t>() > kMaxScore) {
            return fieldError("combo", "combo must be a whole number from 0 up");
        }
        submission.combo = static_cast<int64_t>(combo->get<uint64_t>());
    }
    const auto replay = body.find("replay");
    if (replay != body.end()) {
        if (!replay->is_string()) {
            return fieldError("replay", "replay must be a text");
        }
        submission.replay = replay->get<std::string>();
        if (submission.replay.size() > kMaxReplayBytes) {
            return fieldError("replay",
                              "the replay is larger than " + std::to_string(kMaxReplayBytes) + " bytes");
        }
    }
    // Measured as the fields read back, so that a replay's escapes do not count against them.
    if (request.body.size() > kMaxFieldsBytes) {
        // The copy is made only for a body over the fields' limit. A long body passes when its
        // replay accounts for the excess.
        nlohmann::json fields = body;
        fields.erase("replay");
        if (fields.dump().size() > kMaxFieldsBytes) {
            return fieldError("body", "the body must be at most 1024 bytes besides its replay");
        }
    }
    // The date comes from the caller's clock; one written in the body has no effect.
    submission.date = isoDate(nowSeconds);
    *checked = std::move(submission);
    return std::nullopt;
}

// Gives one answer per submission, in the same order. When the batch as a whole fails, each of
// them is answered 503; when it commits, each one's own outcome decides.
std::vector<HttpResponse> RankingApi::store(const std::vector<RankingSubmission>& submissions,
                                            const std::function<void()>& written) {
    std::vector<RankingOutcome> outcomes;
    std::string error;
    const bool committed = store_->submitInTurn(submissions, &outcomes, &error, written);
    // Cleared before anyone hears of the commit, so that no answered client reads an older board.
    if (committed) {
        // cached() compares this number with the one kept beside each answer, so raising it makes
        // all of them stale at once without taking the cache's lock.
        ++generation_;
    }
    std::vector<HttpResponse> answers;
    answers.reserve(submissions.size());
    for (size_t i = 0; i < submissions.size(); ++i) {
        if (!committed || !outcomes[i].stored) {
            answers.push_back(HttpResponse::refusal(503, "the board could not be written; try again later"));
            continue;
        }
        // Written out by hand, as the JSON library would (keys in order, no spaces): this runs on
        // the one writer thread, where building a JSON value per answer cost a tenth of its time.
        const RankingSubmission& submission = submissions[i];
        HttpResponse answer;
        answer.contentType = "application/json";
        // `best` is the player's stored best and may be higher than the score just sent: 700 after
        // an earlier 900 answers best 900, score 700. The replay and verified fields appear only
        // when the submission has a replay id.
        answer.body = "{\"best\":" + std::to_string(outcomes[i].best) +
                      ",\"chara\":" + std::to_string(submission.chara);
        if (!submission.replayId.empty()) {
            answer.body += ",\"replay\":\"" + submission.replayId + "\"";
        }
        answer.body += ",\"score\":" + std::to_string(submission.score);
        if (!submission.replayId.empty()) {
            answer.body += std::string(",\"verified\":") + (submission.verified ? "true" : "false");
        }
        answer.body += "}";
        answers.push_back(std::move(answer));
    }
    return answers;
}

HttpResponse RankingApi::board(const HttpRequest& request) {
    std::string text;
    int chara = 0;
    // chara must be given, while a missing limit falls back to its default; a limit that is
    // present but malformed is refused.
    if (!queryValue(request.query, "chara", &text) || !smallNumber(text, 0, 1, &chara)) {
        return fieldError("chara", "chara must be 0 or 1");
    }
    int limit = kDefaultLimit;
    if (queryValue(request.query, "limit", &text) && !smallNumber(text, 1, kMaxLimit, &limit)) {
        return fieldError("limit", "limit must be a whole number from 1 to 100");
    }
    // Built from the numbers, not the query text, so "limit=5" and "limit=05" share one entry, and
    // the count of keys is bounded by the two charas and the allowed limits.
    const std::string key = "board " + std::to_string(chara) + " " + std::to_string(limit);
    HttpResponse response;
    if (cached(key, &response)) {
        return response;
    }
    // Taken before the board is read. If a commit raises it from 7 to 8 during the read, the
    // answer is remembered under 7 and cached() will not serve it. Taken afterwards, an older
    // board could be kept as if it were current.
    const uint64_t generation = generation_;
    std::vector<RankingEntry> entries;
    std::string error;
    if (!store_->top(chara, limit, &entries, &error)) {
        // Returned without being remembered, so the next request tries the store again.
        return HttpResponse::refusal(503, "the board could not be read; try again later");
    }
    response = json(200, {{"chara", chara}, {"entries", entriesJson(entries, linksFor(chara, entries))}});
    remember(key, generation, response);
    return response;
}

HttpResponse RankingApi::page() {
    HttpResponse response;
    if (cached("page", &response)) {
        return response;
    }
    const uint64_t generation = generation_;
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>ゼルボリア ランキング</title><style>"
        "body{font-family:sans-serif;margin:0;padding:1em;background:#fff8ef;color:#222}"
        "h1{font-size:1.5em;text-align:center}"
        "main{display:flex;flex-wrap:wrap;gap:1.5em;justify-content:center}"
        "section{flex:1 1 18em;max-width:32em}"
        "h2{font-size:1.2em;border-bottom:2px solid #e08a2e}"
        "table{width:100%;border-collapse:collapse}"
        "th,td{padding:.4em .5em;border-bottom:1px solid #ddd;text-align:left}"
        "span.unverified{color:#b00;font-size:.85em}td.items{font-size:.85em;color:#555}"
        "td.rank,th.rank,td.score,th.score{text-align:right;width:4em}td.name{overflow-wrap:anywhere;white-"
        "space:pre-wrap}"
        "</style></head><body><h1>ゼルボリア ランキング</h1><main>\n";
    for (int chara = 0; chara < 2; ++chara) {
        std::vector<RankingEntry> entries;
        std::string error;
        html += "<section id=\"chara" + std::to_string(chara) + "\"><h2>" + kHeroines[chara] + "</h2>";
        // A board that cannot be read costs only its own section; the other one is still shown.
        if (!store_->top(chara, kPageLimit, &entries, &error)) {
            html += "<p>ランキングを読めませんでした。</p></section>\n";
            continue;
        }
        if (entries.empty()) {
            html += "<p>まだ記録がありません。</p></section>\n";
            continue;
        }
        const std::map<std::string, ReplayRecord> links = linksFor(chara, entries);
        html +=
            "<table><thead><tr><th class=\"rank\">順位</th><th>名前</th><th "
            "class=\"score\">スコア</th>";
        // The same test guards the two cells of each row below. Both must agree, or the columns no
        // longer line up.
        if (replays_) {
            html += "<th>リプレイ</th><th>開始時のアイテム</th>";
        }
        html += "</tr></thead><tbody>";
        for (const RankingEntry& entry : entries) {
            // The name is whatever text a client chose, so it has to be escaped; the rank and the
            // score are numbers.
            html += "<tr><td class=\"rank\">" + std::to_string(entry.rank) + "</td><td class=\"name\">" +
                    escapeHtml(entry.name) + "</td><td class=\"score\">" + groupedScore(entry.score) +
                    "</td>";
            if (replays_) {
                const auto link = links.find(entry.player);
                if (link == links.end()) {
                    html += "<td class=\"replay\">なし</td><td class=\"items\"></td>";
                } else {
                    // The id is 32 hexadecimal digits (checked when it was made): nothing to escape.
                    html += "<td class=\"replay\"><a href=\"/replay/" + link->second.id + "\">再生</a>" +
                            (link->second.verified ? "" : " <span class=\"unverified\">未検証</span>") +
                            "</td><td class=\"items\">" + escapeHtml(itemsText(link->second.items)) + "</td>";
                }
            }
            html += "</tr>";
        }
        html += "</tbody></table></section>\n";
    }
    html += "</main></body></html>\n";
    response.contentType = "text/html; charset=utf-8";
    response.body = std::move(html);
    remember("page", generation, response);
    return response;
}

std::map<std::string, ReplayRecord> RankingApi::linksFor(int chara,
                                                         const std::vector<RankingEntry>& entries) {
    std::map<std::string, ReplayRecord> links;
    if (!replays_ || entries.empty()) {
        return links;
    }
    std::vector<std::pair<std::string, int64_t>> wanted;
    wanted.reserve(entries.size());
    for (const RankingEntry& entry : entries) {
        // The score goes with the player so that an entry is linked only to a replay of the very
        // score it shows, not to another run of the same player.
        wanted.emplace_back(entry.player, entry.score);
    }
    std::string error;
    if (!replays_->linksFor(chara, wanted, &links, &error)) {
        // The board is shown without its links rather than not at all.
        links.clear();
    }
    return links;
}

HttpResponse RankingApi::replay(const std::string& id) {
    // An id of the wrong form gets the same answer as an unknown one, without a query.
    if (!replays_ || !ReplayStore::validId(id)) {
        return HttpResponse::refusal(404, "no such replay");
    }
    ReplayRecord record;
    std::string error;
    if (!replays_->get(id, &record, &error)) {
        // The store leaves the text empty when there simply is no such replay, so only a real
        // failure becomes a 503.
        if (!error.empty()) {
            return HttpResponse::refusal(503, "the replay could not be read; try again later");
        }
        return HttpResponse::refusal(404, "no such replay");
    }
    HttpResponse response;
    response.contentType = "text/plain; charset=utf-8";
    // Only the body is moved out of the record; the score and the verified flag are still read
    // below. They travel as headers because the body is the bare replay text.
    response.body = std::move(record.body);
    response.headers.emplace_back("X-Zelvoria-Score", std::to_string(record.score));
    response.headers.emplace_back("X-Zelvoria-Verified", record.verified ? "true" : "false");
    return response;
}

bool RankingApi::cached(const std::string& key, HttpResponse* response) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    const auto found = cache_.find(key);
    // An answer is served only when no commit came since its board was read and it is younger than
    // kCacheMs: one remembered at 5000 is served up to 5999 and refused at 6000. *response is left
    // alone on a miss.
    if (found == cache_.end() || found->second.generation != generation_ ||
        steadyMs() - found->second.atMs >= kCacheMs) {
        return false;
    }
    *response = found->second.response;
    return true;
}

void RankingApi::remember(const std::string& key, uint64_t generation, const HttpResponse& response) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // The newest call wins, even if it read an older board: a slow reader with generation 7 may
    // replace an answer of generation 8. cached() then refuses it, which costs one more read but
    // shows no outdated board.
    cache_[key] = Cached{generation, steadyMs(), response};
}
