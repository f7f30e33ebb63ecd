/*
 * Hands text and title to the page as JavaScript strings, copied out of the program's memory
 * before its messageBox runs.
 */
#include "engine/backend/web/PageMessageBox.h"

#include <emscripten/emscripten.h>

EM_JS(void, zelvoria_message_box, (const char* text, const char* title),
      { Module.zelvoria.messageBox(UTF8ToString(text), UTF8ToString(title)); });

namespace engine {

void PageMessageBox::show(const std::string& text, const std::string& title) {
    zelvoria_message_box(text.c_str(), title.c_str());
}

}  // namespace engine
