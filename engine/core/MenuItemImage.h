#pragma once

#include <string>

#include "engine/core/MenuItemSprite.h"

namespace engine {

// A MenuItemSprite whose pictures are image files.
class MenuItemImage : public MenuItemSprite {
public:
    // Null when the normal picture is missing; an empty or missing selected or disabled file
    // leaves that picture out.
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        Callback callback = {});
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, Callback callback = {});
    const char* className() const override { return "MenuItemImage"; }
};

}  // namespace engine
