#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Texture;

// A parent whose sprite children all come from one texture. Drawing is the same as for any node;
// the batch only names the shared texture.
class SpriteBatchNode : public Node {
public:
    // Null, and reported as missing, when the image cannot be found.
    static RefPtr<SpriteBatchNode> create(const std::string& file, unsigned capacity = 29);
    static RefPtr<SpriteBatchNode> createWithTexture(Texture* texture, unsigned capacity = 29);
    SpriteBatchNode();
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture* texture);
    const char* className() const override { return "SpriteBatchNode"; }

    Texture* texture() const { return texture_.get(); }

private:
    RefPtr<Texture> texture_;
};

}  // namespace engine
