#pragma once

// The host's GameFeat ad wall.
class NativeBridge {
public:
    NativeBridge() = delete;

    static void showGameFeat();
};
