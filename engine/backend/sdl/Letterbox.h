#pragma once

namespace engine {

// Where a design area of `designWide` x `designHigh` points lands inside an output of
// `outerWide` x `outerHigh` (pixels or window points): scaled uniformly to fit, centred, with bars
// on the two sides that do not fit. Everything is in the output's own units, origin top left.
struct Letterbox {
    float x = 0;
    float y = 0;
    float wide = 0;
    float high = 0;
    float scale = 1;  // output units per design point

    static Letterbox fit(float outerWide, float outerHigh, float designWide, float designHigh) {
        Letterbox box;
        if (designWide <= 0 || designHigh <= 0 || outerWide <= 0 || outerHigh <= 0) {
            box.wide = outerWide;
            box.high = outerHigh;
            return box;
        }
        const float byWidth = outerWide / designWide;
        const float byHeight = outerHigh / designHigh;
        box.scale = byWidth < byHeight ? byWidth : byHeight;
        box.wide = designWide * box.scale;
        box.high = designHigh * box.scale;
        box.x = (outerWide - box.wide) / 2;
        box.y = (outerHigh - box.high) / 2;
        return box;
    }

    bool contains(float outX, float outY) const {
        return outX >= x && outX < x + wide && outY >= y && outY < y + high;
    }
    // A point of the output (y down) in design points (y up, origin bottom left), clamped to the
    // design area so that a drag that leaves the game's picture stays on its edge.
    void toDesign(float outX, float outY, float* designX, float* designY) const {
        float px = (outX - x) / scale;
        float py = (outY - y) / scale;
        const float designWide = wide / scale;
        const float designHigh = high / scale;
        px = px < 0 ? 0 : (px > designWide ? designWide : px);
        py = py < 0 ? 0 : (py > designHigh ? designHigh : py);
        *designX = px;
        *designY = designHigh - py;
    }
};

}  // namespace engine
