/*
 * Builds a batch node around one shared texture. Both factories end in initWithTexture, so a null
 * texture or a failed base init gives the caller a null batch. The capacity has no effect: 29 or
 * any other number gives the same batch.
 */
#include "engine/core/SpriteBatchNode.h"

#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"

namespace engine {

RefPtr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    return createWithTexture(Director::instance()->textureCache().addImage(file), capacity);
}

RefPtr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Texture* texture, unsigned) {
    auto batch = RefPtr<SpriteBatchNode>::adopt(new SpriteBatchNode());
    return batch->initWithTexture(texture) ? batch : nullptr;
}

SpriteBatchNode::SpriteBatchNode() = default;
SpriteBatchNode::~SpriteBatchNode() = default;

bool SpriteBatchNode::initWithTexture(Texture* texture) {
    if (!texture || !init()) {
        return false;
    }
    texture_ = RefPtr<Texture>(texture);
    return true;
}

}  // namespace engine
