#pragma once

#include <string>

namespace engine {

// The engine's native message box as a dialog drawn by the page over the canvas: the game goes on
// behind it (a browser's own alert() would stop every frame and the sound with it).
class PageMessageBox {
public:
    static void show(const std::string& text, const std::string& title);
};

}  // namespace engine
