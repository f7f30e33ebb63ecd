/*
 * Two plain enumerations naming horizontal and vertical text placement.
 */
#pragma once

namespace engine {

enum class TextAlignment { Left, Center, Right };

enum class VerticalTextAlignment { Top, Center, Bottom };

}  // namespace engine
