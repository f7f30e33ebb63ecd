#pragma once

namespace engine {

// Which way a flip turns: the incoming scene comes in from that side.
enum class TransitionOrientation { LeftOver, RightOver, UpOver, DownOver };

}  // namespace engine
