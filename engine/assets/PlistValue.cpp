#include "engine/assets/PlistValue.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// Deep enough for any atlas; stops a hostile file from exhausting the stack while the tree is
// turned into values (the XML reader itself does not recurse).
constexpr int kMaxDepth = 64;

bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text))) {
            return false;
        }
    }
    return true;
}

// The XML reader leaves an entity it does not know as written, which would give a frame a name
// nobody asks for; such a file is refused. Comments and CDATA sections are not looked into.
bool checkEntities(const std::string& xml, std::string& error) {
    const std::string_view text(xml);
    std::size_t pos = 0;
    // One pass over the bytes: find_first_of would search its two-character set once a byte.
    const auto nextMark = [&](std::size_t from) {
        for (; from < text.size(); ++from) {
            if (text[from] == '<' || text[from] == '&') {
                return from;
            }
        }
        return std::string::npos;
    };
    while ((pos = nextMark(pos)) != std::string::npos) {
        if (text[pos] == '<') {
            // Only a '!' can open a comment or a CDATA section: a plain tag needs no comparison.
            const std::string_view rest = text.substr(pos);
            const char* close = pos + 1 < text.size() && text[pos + 1] == '!'
                                    ? (rest.starts_with("<!--")        ? "-->"
                                       : rest.starts_with("<![CDATA[") ? "]]>"
                                                                       : nullptr)
                                    : nullptr;
            pos = close ? xml.find(close, pos) : pos + 1;
            continue;
        }
        const std::size_t semi = xml.find(';', pos);
        const std::string entity = xml.substr(pos + 1, semi == std::string::npos ? 0 : semi - pos - 1);
        bool known =
            entity == "lt" || entity == "gt" || entity == "amp" || entity == "quot" || entity == "apos";
        if (!known && entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits = entity.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto [stop, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            known = !digits.empty() && ec == std::errc() && stop == digits.data() + digits.size() &&
                    code > 0 && code <= 0x10FFFF;
        }
        if (!known) {
            error = (entity.empty() ? std::string("bad entity") : "unknown entity &" + entity + ";") +
                    " (at byte " + std::to_string(pos) + ")";
            return false;
        }
        pos = semi + 1;
    }
    return true;
}

class Converter {
public:
    bool value(const pugi::xml_node& node, PlistValue& out, int depth) {
        if (depth > kMaxDepth) {
            return fail("nesting too deep");
        }
        const std::string tag = node.name();
        out = PlistValue{};
        if (tag == "true" || tag == "false") {
            out.kind = PlistValue::Kind::Bool;
            out.boolean = tag == "true";
            return node.first_child() ? fail("<" + tag + "> holds something") : true;
        }
        static const std::pair<const char*, PlistValue::Kind> kTextKinds[] = {
            {"string", PlistValue::Kind::String}, {"integer", PlistValue::Kind::Integer},
            {"real", PlistValue::Kind::Real},     {"date", PlistValue::Kind::Date},
            {"data", PlistValue::Kind::Data},
        };
        for (const auto& [name, kind] : kTextKinds) {
            if (tag == name) {
                out.kind = kind;
                return text(node, out.text);
            }
        }
        if (tag == "array") {
            out.kind = PlistValue::Kind::Array;
            for (const pugi::xml_node& child : node.children()) {
                if (skippable(child)) {
                    continue;
                }
                if (child.type() != pugi::node_element) {
                    return fail("text in <array>");
                }
                PlistValue item;
                if (!value(child, item, depth + 1)) {
                    return false;
                }
                out.array.push_back(std::move(item));
            }
            return true;
        }
        if (tag == "dict") {
            out.kind = PlistValue::Kind::Dict;
            std::string key;
            bool haveKey = false;
            for (const pugi::xml_node& child : node.children()) {
                if (skippable(child)) {
                    continue;
                }
                if (child.type() != pugi::node_element) {
                    return fail("text in <dict>");
                }
                if (!haveKey) {
                    if (std::string(child.name()) != "key") {
                        return fail("expected <key> in <dict>, got <" + std::string(child.name()) + ">");
                    }
                    if (!text(child, key)) {
                        return false;
                    }
                    haveKey = true;
                    continue;
                }
                PlistValue item;
                if (!value(child, item, depth + 1)) {
                    return false;
                }
                out.dict.emplace_back(std::move(key), std::move(item));
                haveKey = false;
            }
            return haveKey ? fail("<key> \"" + key + "\" without a value") : true;
        }
        return fail("unknown element <" + tag + ">");
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why) {
        if (error_.empty()) {
            error_ = why;
        }
        return false;
    }

    static bool skippable(const pugi::xml_node& node) {
        const auto type = node.type();
        return type == pugi::node_comment || type == pugi::node_pi ||
               (type == pugi::node_pcdata && isBlank(node.value()));
    }

    // The character data of a text element; an element inside it is an error.
    bool text(const pugi::xml_node& node, std::string& out) {
        out.clear();
        for (const pugi::xml_node& child : node.children()) {
            const auto type = child.type();
            if (type == pugi::node_pcdata || type == pugi::node_cdata) {
                out += child.value();
            } else if (type != pugi::node_comment && type != pugi::node_pi) {
                return fail("<" + std::string(node.name()) + "> holds an element");
            }
        }
        return true;
    }

    std::string error_;
};

}  // namespace

PlistValue::PlistValue() = default;
PlistValue::~PlistValue() = default;
PlistValue::PlistValue(const PlistValue&) = default;
PlistValue::PlistValue(PlistValue&&) noexcept = default;
PlistValue& PlistValue::operator=(const PlistValue&) = default;
PlistValue& PlistValue::operator=(PlistValue&&) noexcept = default;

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
    if (!checkEntities(xml, error)) {
        return false;
    }
    pugi::xml_document document;
    // Whitespace that is all of a string's text is kept: "<string> </string>" is one blank.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    if (!result) {
        error = std::string(result.description()) + " (at byte " + std::to_string(result.offset) + ")";
        return false;
    }
    pugi::xml_node plist;
    for (const pugi::xml_node& child : document.children()) {
        if (child.type() == pugi::node_element) {
            if (plist) {
                error = "more than one element at the top";
                return false;
            }
            plist = child;
        } else if (child.type() == pugi::node_pcdata && !isBlank(child.value())) {
            error = "text outside <plist>";
            return false;
        }
    }
    if (!plist || std::string(plist.name()) != "plist") {
        error = "no <plist> element";
        return false;
    }
    pugi::xml_node value;
    for (const pugi::xml_node& child : plist.children()) {
        if (child.type() == pugi::node_element) {
            if (value) {
                error = "more than one value in <plist>";
                return false;
            }
            value = child;
        } else if (child.type() == pugi::node_pcdata && !isBlank(child.value())) {
            error = "text in <plist>";
            return false;
        }
    }
    if (!value) {
        error = "empty <plist>";
        return false;
    }
    Converter converter;
    if (!converter.value(value, out, 0)) {
        error = converter.error();
        return false;
    }
    return true;
}

}  // namespace engine
