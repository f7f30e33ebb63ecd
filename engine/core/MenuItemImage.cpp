/*
 * Loads up to three image files as sprites and hands them to the sprite-based button as its
 * pictures, giving up when the normal one cannot be had.
 */
#include "engine/core/MenuItemImage.h"

#include "engine/core/Sprite.h"

namespace engine {

namespace {

RefPtr<Sprite> picture(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

}  // namespace

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            Callback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                            const std::string& disabledFile, Callback callback) {
    auto normal = picture(normalFile);
    if (!normal) {
        return nullptr;
    }
    auto selected = picture(selectedFile);
    auto disabled = picture(disabledFile);
    auto item = RefPtr<MenuItemImage>::adopt(new MenuItemImage());
    // The item receives raw pointers; the local references keep the sprites alive until addChild
    // has retained them as children.
    return item->initWithImages(normal.get(), selected.get(), disabled.get(), std::move(callback)) ? item
                                                                                                   : nullptr;
}

}  // namespace engine
