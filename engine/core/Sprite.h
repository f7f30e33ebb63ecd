#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {

class SpriteFrame;
class Texture;

// A textured rectangle: a whole texture, a region of one, or an atlas frame. Anchored at its
// centre; its content size is the frame's original size in points.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    // Null, and reported once as missing, when the file cannot be found.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& pixels);
    Sprite();
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& pixels);
    const char* className() const override { return "Sprite"; }

    // Shows the whole texture.
    void setTexture(Texture* texture);
    Texture* texture() const { return texture_.get(); }
    // Shows a region of the current texture, in pixels.
    void setTextureRect(const Rect& pixels, bool rotated = false);
    Rect textureRect() const { return pixels_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_.get() == frame; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    // The frame or file name last shown, for the runner.
    const std::string& frameName() const { return frameName_; }

    // Where the picture sits inside the content rectangle, in points (atlas frames trimmed of
    // transparent borders sit off-centre by their offset).
    Rect quadRect() const { return quad_; }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const override;

private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect pixels_;
    bool rotated_ = false;
    Rect quad_;
    bool flipX_ = false;
    bool flipY_ = false;
    std::string frameName_;
};

}  // namespace engine
