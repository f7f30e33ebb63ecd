#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/SpriteFrame.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Sprite frames by name, filled from texture atlases described by Apple XML property lists.
class SpriteFrameCache {
public:
    // Loads every frame of the atlas `plist` (relative to the asset root); its texture is
    // metadata.textureFileName, relative to the plist's folder. Loading the same plist twice is a
    // no-op. A malformed plist or a missing texture is reported and loads nothing; returns false.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Frames of the same name replace older ones.
    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    // Forgets the frames that `plist` brought; sprites showing them keep theirs.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Null when no such frame is loaded.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeAll();

    std::size_t count() const { return frames_.size(); }

private:
    // Owning. Hashed: the battle looks a frame up by name thousands of times a minute (every
    // animation it starts), and nothing walks the frames in order.
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // plist → the frames it added, owning so that identity checks stay sound (a later file may have
    // replaced a frame of the same name, which then stays).
    std::map<std::string, std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>> byFile_;
};

}  // namespace engine
