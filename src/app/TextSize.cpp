/*
 * Scales a base font size by the design width over 1024.
 */
#include "app/TextSize.h"

#include "engine/core/View.h"

float TextSize::forBase(float baseSize) {
    return engine::View::shared()->designResolutionSize().width / 1024.0f * baseSize;
}
