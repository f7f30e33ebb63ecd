#pragma once

// The game's rules are written for frames of exactly this length (seconds), whatever the display
// does.
inline constexpr float kGameFrameSeconds = 1.0f / 60;
