/*
 * Fills a table of sprite frames by name from atlas property lists. A load reads and parses the
 * plist, turns its entries into plain frame records, settles the picture's name, fetches the
 * texture and cuts the frames to it. Only then are `frames_` and `byFile_` written, so a failure
 * in an earlier step leaves both as they were. `byFile_` is what lets a repeated load return early
 * and an unload find the frames its plist brought.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/assets/DecimalText.h"
#include "engine/assets/PlistValue.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace engine {

namespace {

// Reads exactly `count` numbers from texts like "{{1,2},{3,4}}" or "{5, -6.5}".
bool parseNumbers(const std::string& text, float* out, int count) {
    // Braces become commas, so nested groups turn into one flat list: "{{1,2},{3,4}}" gives
    // ",,1,2,,,3,4,,". The empty pieces between commas are skipped below.
    std::string flat;
    int depth = 0;
    for (char c : text) {
        if (c == '{') {
            ++depth;
            flat.push_back(',');
        } else if (c == '}') {
            // A closing brace may not come before its opening one; by the final depth alone,
            // "}1,2{" would pass as balanced.
            if (--depth < 0) {
                return false;
            }
            flat.push_back(',');
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            flat.push_back(c);
        }
    }
    // Text without any braces, such as "1,2", is refused as well as unbalanced text.
    if (depth != 0 || text.find('{') == std::string::npos) {
        return false;
    }
    int found = 0;
    std::size_t pos = 0;
    while (pos < flat.size()) {
        const std::size_t comma = flat.find(',', pos);
        const std::size_t end = comma == std::string::npos ? flat.size() : comma;
        if (end > pos) {
            // Checked before the write, so `out` never receives more than `count` numbers. After a
            // failure it may be partly filled.
            if (found == count) {
                return false;
            }
            // "nan" and "inf" read as numbers, but no rectangle is made of them.
            if (!parseDecimal(flat.data() + pos, flat.data() + end, out[found]) ||
                !std::isfinite(out[found])) {
                return false;
            }
            ++found;
        }
        pos = end + 1;
    }
    return found == count;
}

bool stringNumbers(const PlistValue& dict, const char* key, float* out, int count) {
    const PlistValue* value = dict.find(key);
    return value && value->kind == PlistValue::Kind::String && parseNumbers(value->text, out, count);
}

// An absent optional key reads as 0 and succeeds, but a key that is present with a bad value fails
// even when optional.
bool plainNumber(const PlistValue& dict, const char* key, float& out, bool required = true) {
    const PlistValue* value = dict.find(key);
    double number = 0;
    if (!value) {
        out = 0;
        return !required;
    }
    // Beyond a float's range is no measure of a picture (and converting it would be undefined).
    if (!value->number(number) || !(std::abs(number) <= std::numeric_limits<float>::max())) {
        // The range test is negated so that NaN, for which every such comparison is false, ends up
        // here too.
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

struct FrameData {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// A frame in the current layout ("frame", "offset", "rotated", "sourceSize") or the older one
// ("x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight").
bool readFrame(const std::string& name, const PlistValue& dict, FrameData& out, std::string& error) {
    out.name = name;
    if (!dict.isDict()) {
        error = "frame \"" + name + "\" is not a dict";
        return false;
    }
    // The "frame" key alone decides the layout; when it is there, the older keys are not looked
    // at.
    if (dict.find("frame")) {
        float r[4];
        float o[2] = {0, 0};
        float s[2];
        if (!stringNumbers(dict, "frame", r, 4)) {
            error = "frame \"" + name + "\" has a bad \"frame\"";
            return false;
        }
        if (dict.find("offset") && !stringNumbers(dict, "offset", o, 2)) {
            error = "frame \"" + name + "\" has a bad \"offset\"";
            return false;
        }
        if (dict.find("sourceSize")) {
            if (!stringNumbers(dict, "sourceSize", s, 2)) {
                error = "frame \"" + name + "\" has a bad \"sourceSize\"";
                return false;
            }
        } else {
            // Without "sourceSize" the picture counts as untrimmed: "{{2,2},{30,40}}" gives an
            // original size of 30 by 40.
            s[0] = r[2];
            s[1] = r[3];
        }
        if (const PlistValue* rotated = dict.find("rotated")) {
            if (rotated->kind != PlistValue::Kind::Bool) {
                error = "frame \"" + name + "\" has a bad \"rotated\"";
                return false;
            }
            out.rotated = rotated->boolean;
        }
        out.rect = Rect(r[0], r[1], r[2], r[3]);
        out.offset = Vec2(o[0], o[1]);
        out.originalSize = Size(s[0], s[1]);
    } else {
        float x, y, w, h, ox, oy, ow, oh;
        if (!plainNumber(dict, "x", x) || !plainNumber(dict, "y", y) || !plainNumber(dict, "width", w) ||
            !plainNumber(dict, "height", h) || !plainNumber(dict, "offsetX", ox, false) ||
            !plainNumber(dict, "offsetY", oy, false) || !plainNumber(dict, "originalWidth", ow, false) ||
            !plainNumber(dict, "originalHeight", oh, false)) {
            error = "frame \"" + name + "\" lacks a frame rectangle";
            return false;
        }
        // Old tools wrote the untrimmed size negative at times; absent means untrimmed.
        ow = ow != 0 ? std::abs(ow) : w;
        // A written 0 counts as absent: with a height of 40, an "originalHeight" of 0 gives 40,
        // while -64 gives 64.
        oh = oh != 0 ? std::abs(oh) : h;
        out.rect = Rect(x, y, w, h);
        out.offset = Vec2(ox, oy);
        out.originalSize = Size(ow, oh);
    }
    // Holds for both layouts. Clipping later looks only at the right and bottom limits, so
    // negative origins and sizes have to be stopped here; offsets may be negative.
    if (out.rect.size.width < 0 || out.rect.size.height < 0 || out.rect.origin.x < 0 ||
        out.rect.origin.y < 0) {
        error = "frame \"" + name + "\" has a negative rectangle";
        return false;
    }
    return true;
}

// Keeps the slash so a file name can be appended directly: "ui/hero.plist" gives "ui/", and a name
// without a folder gives an empty string.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A frame that reaches past its picture would sample outside the texture and draw nothing (or
// garbage); it is cut to the picture, and the atlas is reported once so that it gets fixed.
void clipToPicture(const std::string& plist, std::vector<FrameData>& frames, float wide, float high) {
    std::string first;
    int clipped = 0;
    for (FrameData& data : frames) {
        Rect& r = data.rect;
        // A rotated frame occupies its height across and its width down the picture.
        float& across = data.rotated ? r.size.height : r.size.width;
        // Both are references into the rectangle, so cutting them changes the unrotated size. A
        // rotated 30 by 40 frame at x 90 in a picture 100 wide has 40 across and room for 10, so
        // its height becomes 10.
        float& down = data.rotated ? r.size.width : r.size.height;
        const float maxAcross = std::max(0.0f, wide - r.origin.x);
        const float maxDown = std::max(0.0f, high - r.origin.y);
        // The origin is held too: a frame of no size still lies outside when it starts beyond an edge.
        if (r.origin.x <= wide && r.origin.y <= high && across <= maxAcross && down <= maxDown) {
            continue;
        }
        if (clipped++ == 0) {
            first = data.name;
        }
        across = std::min(across, maxAcross);
        down = std::min(down, maxDown);
        // An origin beyond the edge already got a limit of 0 above, so an unrotated frame at x 120
        // in a picture 100 wide ends with width 0 at x 100.
        r.origin.x = std::min(r.origin.x, wide);
        r.origin.y = std::min(r.origin.y, high);
    }
    if (clipped > 0) {
        const std::string others = clipped > 1 ? " and " + std::to_string(clipped - 1) + " more" : "";
        Director::instance()->diagnostics().reportMissing(
            plist + ": frame \"" + first + "\"" + others + " lie outside the picture (" +
            std::to_string(static_cast<int>(wide)) + "x" + std::to_string(static_cast<int>(high)) +
            "); clipped to it");
    }
}

}  // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Only a load that reached its end has an entry, so a failed one is tried again on the next
    // call.
    if (byFile_.count(plist)) {
        return true;
    }
    Director* director = Director::instance();
    Diagnostics& diagnostics = director->diagnostics();
    std::string xml;
    if (!director->fileSystem().readFile(plist, xml)) {
        diagnostics.reportMissing(plist);
        return false;
    }
    PlistValue root;
    std::string error;
    // Points into `root`, which therefore has to outlive the reading of the frames.
    const PlistValue* frames = nullptr;
    if (!PlistValue::parse(xml, root, error)) {
        // error already says why
    } else if (!root.isDict() || !(frames = root.find("frames")) || !frames->isDict()) {
        error = "no \"frames\" dict";
    }
    std::vector<FrameData> parsed;
    // From here an empty `error` means that `frames` is set and is a dict.
    if (error.empty()) {
        parsed.reserve(frames->dict.size());
        for (const auto& [name, dict] : frames->dict) {
            FrameData data;
            if (!readFrame(name, dict, data, error)) {
                // One bad frame refuses the whole atlas: `error` is now set, and the steps below
                // check it.
                break;
            }
            parsed.push_back(std::move(data));
        }
    }
    std::string textureName;
    if (error.empty()) {
        const PlistValue* metadata = root.find("metadata");
        const PlistValue* file = metadata ? metadata->find("textureFileName") : nullptr;
        if (file && file->kind == PlistValue::Kind::String && !file->text.empty()) {
            // The name is taken relative to the plist: "ui/hero.plist" naming "hero.png" loads
            // "ui/hero.png".
            textureName = folderOf(plist) + file->text;
        } else {
            // Atlases without metadata name their picture after themselves.
            const std::size_t dot = plist.find_last_of('.');
            textureName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
    }
    // Tested before the texture is asked for, so a malformed plist does not load a picture.
    if (!error.empty()) {
        diagnostics.reportMissing(plist + ": " + error);
        return false;
    }
    Texture* texture = director->textureCache().addImage(textureName);
    if (!texture) {
        // The texture cache has reported the picture itself.
        return false;
    }
    // Has to wait for the texture, whose pixel size sets the limits.
    clipToPicture(plist, parsed, static_cast<float>(texture->pixelsWide()),
                  static_cast<float>(texture->pixelsHigh()));
    auto& added = byFile_[plist];
    for (FrameData& data : parsed) {
        auto& slot = frames_[data.name];
        slot = SpriteFrame::create(RefPtr<Texture>(texture), data.rect, data.rotated, data.offset,
                                   data.originalSize, data.name);
        // The same frame object goes into both tables; unloading compares the two to see whether
        // the name still belongs to this plist.
        added.emplace_back(data.name, slot);
    }
    return true;
}

// Leaves no entry in `byFile_`, so a different frame put over an atlas's name stays when that
// plist is unloaded.
void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    frames_[name] = std::move(frame);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const auto it = byFile_.find(plist);
    if (it == byFile_.end()) {
        return;
    }
    for (const auto& [name, frame] : it->second) {
        const auto found = frames_.find(name);
        // If plists A and B both bring "hit" and B came later, removing A leaves B's frame in
        // place. Because `byFile_` still owns A's frame, its address cannot have been reused by a
        // newer one.
        if (found != frames_.end() && found->second == frame) {
            frames_.erase(found);
        }
    }
    // Comes last because the loop walks this entry; without it the plist can be loaded afresh.
    byFile_.erase(it);
}

// The plist's entry may still list the name; unloading copes with names no longer in the table.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

// The pointer is not owning: a caller that keeps it past a removal or replacement needs its own
// reference.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Both tables go together, since a leftover `byFile_` entry would make the next load of that plist
// return true without adding frames.
void SpriteFrameCache::removeAll() {
    frames_.clear();
    byFile_.clear();
}

}  // namespace engine
