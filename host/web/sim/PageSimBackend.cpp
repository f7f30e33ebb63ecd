/*
 * Turns down every shot request with null and a reason.
 */
#include "PageSimBackend.h"

std::unique_ptr<engine::OffscreenShot> PageSimBackend::createOffscreen(int, int, bool, std::string* error) {
    *error = "a page takes no shots (the native runner does)";
    return nullptr;
}
