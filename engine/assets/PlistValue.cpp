#include "engine/assets/PlistValue.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

// Deep enough for any atlas; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(const std::string& xml) : s_(xml) {}

    bool document(PlistValue& out) {
        skipMisc();
        if (!openTag("plist")) {
            return fail("no <plist> element");
        }
        if (selfClosed_) {
            return fail("empty <plist>");
        }
        skipMisc();
        if (!value(out, 0)) {
            return false;
        }
        skipMisc();
        if (!closeTag("plist")) {
            return fail("expected </plist>");
        }
        skipMisc();
        return pos_ == s_.size() || fail("text after </plist>");
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why) {
        if (error_.empty()) {
            error_ = why + " (at byte " + std::to_string(pos_) + ")";
        }
        return false;
    }

    bool startsWith(const char* text) const {
        return s_.compare(pos_, std::char_traits<char>::length(text), text) == 0;
    }

    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) {
            ++pos_;
        }
    }

    // Whitespace, the XML declaration, a doctype and comments.
    void skipMisc() {
        for (;;) {
            skipSpace();
            std::size_t end = std::string::npos;
            if (startsWith("<?")) {
                end = s_.find("?>", pos_);
                end = end == std::string::npos ? end : end + 2;
            } else if (startsWith("<!--")) {
                end = s_.find("-->", pos_);
                end = end == std::string::npos ? end : end + 3;
            } else if (startsWith("<!")) {
                end = s_.find('>', pos_);
                end = end == std::string::npos ? end : end + 1;
            } else {
                return;
            }
            pos_ = end == std::string::npos ? s_.size() : end;
        }
    }

    // Reads "<name ...>" or "<name/>" at the cursor; attributes are ignored.
    bool openTag(const char* name) {
        const std::size_t save = pos_;
        if (!startsWith("<") || startsWith("</")) {
            return false;
        }
        ++pos_;
        const std::string tag = tagName();
        if (tag != name) {
            pos_ = save;
            return false;
        }
        return finishTag();
    }

    std::string tagName() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '-')) {
            ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }

    bool finishTag() {
        const std::size_t end = s_.find('>', pos_);
        if (end == std::string::npos) {
            return fail("unclosed tag");
        }
        selfClosed_ = end > pos_ && s_[end - 1] == '/';
        pos_ = end + 1;
        return true;
    }

    bool closeTag(const std::string& name) {
        skipMisc();
        const std::string expected = "</" + name;
        if (s_.compare(pos_, expected.size(), expected) != 0) {
            return false;
        }
        pos_ += expected.size();
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != '>') {
            return false;
        }
        ++pos_;
        return true;
    }

    // Character data up to the next '<', with entities resolved.
    bool text(std::string& out) {
        const std::size_t end = s_.find('<', pos_);
        if (end == std::string::npos) {
            return fail("unterminated text");
        }
        out.clear();
        while (pos_ < end) {
            if (s_[pos_] != '&') {
                out.push_back(s_[pos_++]);
                continue;
            }
            const std::size_t semi = s_.find(';', pos_);
            if (semi == std::string::npos || semi > end) {
                return fail("bad entity");
            }
            const std::string entity = s_.substr(pos_ + 1, semi - pos_ - 1);
            if (entity == "lt") {
                out.push_back('<');
            } else if (entity == "gt") {
                out.push_back('>');
            } else if (entity == "amp") {
                out.push_back('&');
            } else if (entity == "quot") {
                out.push_back('"');
            } else if (entity == "apos") {
                out.push_back('\'');
            } else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                char* stop = nullptr;
                const std::string digits = entity.substr(hex ? 2 : 1);
                const long code = std::strtol(digits.c_str(), &stop, hex ? 16 : 10);
                if (digits.empty() || *stop != '\0' || code <= 0 || code > 0x10FFFF) {
                    return fail("bad character reference");
                }
                appendUtf8(out, static_cast<char32_t>(code));
            } else {
                return fail("unknown entity &" + entity + ";");
            }
            pos_ = semi + 1;
        }
        return true;
    }

    static void appendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    // <tag>text</tag>, or <tag/> for an empty text.
    bool textElement(const std::string& tag, std::string& out) {
        if (selfClosed_) {
            out.clear();
            return true;
        }
        return text(out) && (closeTag(tag) || fail("expected </" + tag + ">"));
    }

    bool value(PlistValue& out, int depth) {
        if (depth > kMaxDepth) {
            return fail("nesting too deep");
        }
        skipMisc();
        if (!startsWith("<") || startsWith("</")) {
            return fail("expected a value");
        }
        ++pos_;
        const std::string tag = tagName();
        if (!finishTag()) {
            return false;
        }
        out = PlistValue{};
        if (tag == "true" || tag == "false") {
            out.kind = PlistValue::Kind::Bool;
            out.boolean = tag == "true";
            return selfClosed_ || closeTag(tag) || fail("expected </" + tag + ">");
        }
        static const std::pair<const char*, PlistValue::Kind> kTextKinds[] = {
            {"string", PlistValue::Kind::String}, {"integer", PlistValue::Kind::Integer},
            {"real", PlistValue::Kind::Real},     {"date", PlistValue::Kind::Date},
            {"data", PlistValue::Kind::Data},
        };
        for (const auto& [name, kind] : kTextKinds) {
            if (tag == name) {
                out.kind = kind;
                return textElement(tag, out.text);
            }
        }
        if (tag == "array") {
            out.kind = PlistValue::Kind::Array;
            if (selfClosed_) {
                return true;
            }
            while (!closeTag("array")) {
                PlistValue item;
                if (!value(item, depth + 1)) {
                    return false;
                }
                out.array.push_back(std::move(item));
            }
            return true;
        }
        if (tag == "dict") {
            out.kind = PlistValue::Kind::Dict;
            if (selfClosed_) {
                return true;
            }
            while (!closeTag("dict")) {
                skipMisc();
                if (!openTag("key")) {
                    return fail("expected <key> in <dict>");
                }
                std::string key;
                if (!textElement("key", key)) {
                    return false;
                }
                PlistValue item;
                if (!value(item, depth + 1)) {
                    return false;
                }
                out.dict.emplace_back(std::move(key), std::move(item));
            }
            return true;
        }
        return fail("unknown element <" + tag + ">");
    }

    const std::string& s_;
    std::size_t pos_ = 0;
    bool selfClosed_ = false;
    std::string error_;
};

}  // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& [name, item] : dict) {
        if (name == key) {
            return &item;
        }
    }
    return nullptr;
}

bool PlistValue::number(double& out) const {
    if (!isNumber()) {
        return false;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) {
        --end;
    }
    if (begin < end && *begin == '+') {
        ++begin;
    }
    const auto [stop, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && stop == end;
}

bool PlistValue::parse(const std::string& xml, PlistValue& out, std::string& error) {
    Reader reader(xml);
    if (!reader.document(out)) {
        error = reader.error().empty() ? "malformed property list" : reader.error();
        return false;
    }
    return true;
}

}  // namespace engine
