#include "engine/assets/PlistValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/assets/DecimalText.h"

namespace engine {

namespace {

// Deep enough for any atlas; stops a hostile file from exhausting the stack while the tree is
// turned into values (the XML reader itself does not recurse).
constexpr int kMaxDepth = 64;
// Elements nested deeper than this are refused by the reader itself: its tree is freed
// recursively, and no property list comes near it.
constexpr int kMaxElementDepth = 256;

// The blanks of the "C" locale (no host sets another): tested in line, since the reader asks for
// every character of a tag's name, and a libc call each was most of the cost.
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters that end a name besides the blanks.
constexpr bool endsName(char c) {
    switch (c) {
        case '/':
        case '>':
        case '=':
        case '<':
        case '"':
        case '\'':
        case '&':
            return true;
        default:
            return false;
    }
}

bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (!isSpace(*text)) {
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
    // Only an entity or a "<!" (which may open a comment or a CDATA section) needs a look; a plain
    // tag does not. Each is searched for on its own (memchr), and searched again only once passed,
    // so the text is still read once however many marks it holds.
    std::size_t amp = text.find('&');
    std::size_t bang = text.find("<!");
    const auto nextMark = [&](std::size_t from) {
        if (amp < from) {
            amp = text.find('&', from);
        }
        if (bang < from) {
            bang = text.find("<!", from);
        }
        return std::min(amp, bang);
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

// The XML the atlases use, read without a library: elements with attributes, character data
// with the five named entities and numeric references, CDATA sections, comments, processing
// instructions and a DOCTYPE without an internal subset. Namespaces and DTDs mean nothing to a
// property list and are not interpreted.
struct XmlNode {
    enum class Type { Element, Text, Comment, Instruction };
    Type type = Type::Element;
    std::string name;   // elements only
    std::string value;  // text: the decoded characters
    std::vector<std::unique_ptr<XmlNode>> children;
};

void appendUtf8(unsigned long code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class XmlReader {
public:
    explicit XmlReader(const std::string& xml) : xml_(xml) {}

    // The document's top-level nodes under `root`; false with the reason in error().
    bool read(XmlNode& root) {
        std::vector<XmlNode*> open{&root};
        while (pos_ < xml_.size()) {
            XmlNode& parent = *open.back();
            if (xml_[pos_] != '<') {
                std::string text;
                if (!characters(text)) {
                    return false;
                }
                // The blanks between a dictionary's or an array's elements are skipped when the
                // tree is read, and they make half of an atlas's nodes: they are not kept at all.
                // Dropped or joined to text beside them, they change neither a value nor an error.
                if (!(parent.type == XmlNode::Type::Element &&
                      (parent.name == "dict" || parent.name == "array") && isBlank(text.c_str()))) {
                    addText(parent, std::move(text));
                }
                continue;
            }
            // Most marks open an element: the one character after '<' tells which comparisons can
            // match at all.
            const char next = pos_ + 1 < xml_.size() ? xml_[pos_ + 1] : '\0';
            if (next == '!' && starts("<!--")) {
                const size_t end = xml_.find("-->", pos_ + 4);
                if (end == std::string::npos) {
                    return fail("comment not closed");
                }
                addChild(parent, XmlNode::Type::Comment);
                pos_ = end + 3;
            } else if (next == '!' && starts("<![CDATA[")) {
                const size_t end = xml_.find("]]>", pos_ + 9);
                if (end == std::string::npos || open.size() == 1) {
                    return fail(end == std::string::npos ? "CDATA not closed" : "CDATA outside the document");
                }
                addText(parent, xml_.substr(pos_ + 9, end - pos_ - 9));
                pos_ = end + 3;
            } else if (next == '!' && starts("<!DOCTYPE")) {
                const size_t end = xml_.find_first_of("[>", pos_);
                if (end == std::string::npos || xml_[end] == '[' || open.size() > 1) {
                    return fail("DOCTYPE not understood");
                }
                pos_ = end + 1;
            } else if (next == '?') {
                const size_t end = xml_.find("?>", pos_ + 2);
                if (end == std::string::npos) {
                    return fail("processing instruction not closed");
                }
                addChild(parent, XmlNode::Type::Instruction);
                pos_ = end + 2;
            } else if (next == '/') {
                const size_t start = pos_;
                pos_ += 2;
                const std::string name = this->name();
                skipBlanks();
                if (pos_ >= xml_.size() || xml_[pos_] != '>') {
                    return failAt("bad end tag", start);
                }
                ++pos_;
                if (open.size() == 1 || open.back()->name != name) {
                    return failAt("end tag </" + name + "> does not match", start);
                }
                open.pop_back();
            } else {
                const size_t start = pos_;
                ++pos_;
                XmlNode& element = addChild(parent, XmlNode::Type::Element);
                element.name = name();
                if (element.name.empty()) {
                    return failAt("bad start tag", start);
                }
                bool closed = false;
                if (!attributes(closed)) {
                    return false;
                }
                if (!closed) {
                    if (open.size() > kMaxElementDepth) {
                        return failAt("nesting too deep", start);
                    }
                    open.push_back(&element);
                }
            }
        }
        if (open.size() > 1) {
            return fail("<" + open.back()->name + "> not closed");
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool starts(const char* text) const {
        return xml_.compare(pos_, std::char_traits<char>::length(text), text) == 0;
    }

    bool fail(const std::string& why) { return failAt(why, pos_); }
    bool failAt(const std::string& why, size_t at) {
        error_ = why + " (at byte " + std::to_string(at) + ")";
        return false;
    }

    static XmlNode& addChild(XmlNode& parent, XmlNode::Type type) {
        parent.children.push_back(std::make_unique<XmlNode>());
        parent.children.back()->type = type;
        return *parent.children.back();
    }
    static void addText(XmlNode& parent, std::string text) {
        if (!parent.children.empty() && parent.children.back()->type == XmlNode::Type::Text) {
            parent.children.back()->value += text;
        } else {
            addChild(parent, XmlNode::Type::Text).value = std::move(text);
        }
    }

    void skipBlanks() {
        while (pos_ < xml_.size() && isSpace(xml_[pos_])) {
            ++pos_;
        }
    }

    std::string name() {
        const size_t start = pos_;
        while (pos_ < xml_.size() && !isSpace(xml_[pos_]) && !endsName(xml_[pos_])) {
            ++pos_;
        }
        return xml_.substr(start, pos_ - start);
    }

    // Attributes up to the tag's end; `closed` for "/>". Their values are checked, not kept.
    bool attributes(bool& closed) {
        while (true) {
            skipBlanks();
            if (pos_ >= xml_.size()) {
                return fail("start tag not closed");
            }
            if (xml_[pos_] == '>') {
                ++pos_;
                return true;
            }
            if (starts("/>")) {
                pos_ += 2;
                closed = true;
                return true;
            }
            if (name().empty()) {
                return fail("bad attribute");
            }
            skipBlanks();
            if (pos_ >= xml_.size() || xml_[pos_] != '=') {
                return fail("attribute without a value");
            }
            ++pos_;
            skipBlanks();
            if (pos_ >= xml_.size() || (xml_[pos_] != '"' && xml_[pos_] != '\'')) {
                return fail("attribute value not quoted");
            }
            const size_t end = xml_.find(xml_[pos_], pos_ + 1);
            if (end == std::string::npos || xml_.find('<', pos_ + 1) < end) {
                return fail("attribute value not closed");
            }
            pos_ = end + 1;
        }
    }

    // Character data up to the next '<', entities decoded (checkEntities has vetted them).
    bool characters(std::string& out) {
        while (pos_ < xml_.size() && xml_[pos_] != '<') {
            if (xml_[pos_] != '&') {
                // The plain characters up to the next mark, appended at once.
                size_t run = pos_;
                while (run < xml_.size() && xml_[run] != '<' && xml_[run] != '&') {
                    ++run;
                }
                out.append(xml_, pos_, run - pos_);
                pos_ = run;
                continue;
            }
            const size_t semi = xml_.find(';', pos_);
            if (semi == std::string::npos) {
                return fail("bad entity");
            }
            const std::string entity = xml_.substr(pos_ + 1, semi - pos_ - 1);
            static const std::pair<const char*, char> kNamed[] = {
                {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
            bool known = false;
            for (const auto& [entityName, character] : kNamed) {
                if (entity == entityName) {
                    out += character;
                    known = true;
                }
            }
            if (!known && entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                unsigned long code = 0;
                const char* digits = entity.data() + (hex ? 2 : 1);
                const auto [stop, ec] =
                    std::from_chars(digits, entity.data() + entity.size(), code, hex ? 16 : 10);
                known = ec == std::errc() && stop == entity.data() + entity.size() && code > 0 &&
                        code <= 0x10FFFF;
                if (known) {
                    appendUtf8(code, out);
                }
            }
            if (!known) {
                return fail("unknown entity &" + entity + ";");
            }
            pos_ = semi + 1;
        }
        return true;
    }

    const std::string& xml_;
    size_t pos_ = 0;
    std::string error_;
};

class Converter {
public:
    bool value(XmlNode& node, PlistValue& out, int depth) {
        if (depth > kMaxDepth) {
            return fail("nesting too deep");
        }
        const std::string& tag = node.name;
        out = PlistValue{};
        if (tag == "true" || tag == "false") {
            out.kind = PlistValue::Kind::Bool;
            out.boolean = tag == "true";
            return !node.children.empty() ? fail("<" + tag + "> holds something") : true;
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
            out.array.reserve(node.children.size());
            for (auto& owned : node.children) {
                XmlNode& child = *owned;
                if (skippable(child)) {
                    continue;
                }
                if (child.type != XmlNode::Type::Element) {
                    return fail("text in <array>");
                }
                PlistValue item;
                if (!value(child, item, depth + 1)) {
                    return false;
                }
                out.array.push_back(std::move(item));
                // What is converted is freed at once: the values then take the tree's memory
                // instead of adding to it.
                owned.reset();
            }
            return true;
        }
        if (tag == "dict") {
            out.kind = PlistValue::Kind::Dict;
            // A key and its value are two children (the blanks between them are not kept).
            out.dict.reserve(node.children.size() / 2);
            std::string key;
            bool haveKey = false;
            for (auto& owned : node.children) {
                XmlNode& child = *owned;
                if (skippable(child)) {
                    continue;
                }
                if (child.type != XmlNode::Type::Element) {
                    return fail("text in <dict>");
                }
                if (!haveKey) {
                    if (child.name != "key") {
                        return fail("expected <key> in <dict>, got <" + child.name + ">");
                    }
                    if (!text(child, key)) {
                        return false;
                    }
                    owned.reset();
                    haveKey = true;
                    continue;
                }
                PlistValue item;
                if (!value(child, item, depth + 1)) {
                    return false;
                }
                out.dict.emplace_back(std::move(key), std::move(item));
                owned.reset();
                haveKey = false;
            }
            return haveKey ? fail("<key> \"" + key + "\" without a value") : true;
        }
        return fail("unknown element <" + tag + ">");
    }

    const std::string& error() const { return error_; }

private:
    // Returns false so that a caller can record the reason and leave in one statement. The first
    // reason is kept.
    bool fail(const std::string& why) {
        if (error_.empty()) {
            error_ = why;
        }
        return false;
    }

    static bool skippable(const XmlNode& node) {
        return node.type == XmlNode::Type::Comment || node.type == XmlNode::Type::Instruction ||
               (node.type == XmlNode::Type::Text && isBlank(node.value.c_str()));
    }

    // The character data of a text element; an element inside it is an error. The tree is read
    // once and dropped, so a text is moved out rather than copied.
    bool text(XmlNode& node, std::string& out) {
        out.clear();
        for (const auto& child : node.children) {
            if (child->type == XmlNode::Type::Text) {
                if (out.empty()) {
                    out = std::move(child->value);
                } else {
                    out += child->value;
                }
            } else if (child->type == XmlNode::Type::Element) {
                return fail("<" + node.name + "> holds an element");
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

const PlistValue* PlistValue::find(std::string_view key) const {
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
    return parseDecimal(begin, end, out);
}

bool PlistValue::parse(const std::string& xml, PlistValue& out, std::string& error) {
    if (!checkEntities(xml, error)) {
        return false;
    }
    XmlNode document;
    XmlReader reader(xml);
    if (!reader.read(document)) {
        error = reader.error();
        return false;
    }
    const XmlNode* plist = nullptr;
    for (const auto& child : document.children) {
        if (child->type == XmlNode::Type::Element) {
            if (plist) {
                error = "more than one element at the top";
                return false;
            }
            plist = child.get();
        } else if (child->type == XmlNode::Type::Text && !isBlank(child->value.c_str())) {
            error = "text outside <plist>";
            return false;
        }
    }
    if (!plist || plist->name != "plist") {
        error = "no <plist> element";
        return false;
    }
    XmlNode* value = nullptr;
    for (const auto& child : plist->children) {
        if (child->type == XmlNode::Type::Element) {
            if (value) {
                error = "more than one value in <plist>";
                return false;
            }
            value = child.get();
        } else if (child->type == XmlNode::Type::Text && !isBlank(child->value.c_str())) {
            error = "text in <plist>";
            return false;
        }
    }
    if (!value) {
        error = "empty <plist>";
        return false;
    }
    Converter converter;
    if (!converter.value(*value, out, 0)) {
        error = converter.error();
        return false;
    }
    return true;
}

}  // namespace engine
