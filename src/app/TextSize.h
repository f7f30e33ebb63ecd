#pragma once

// TrueType labels are sized for a design 1024 points wide: a label of base size N is created at
// N × design width ÷ 1024 points, the width read back from the engine's view at each call (so a
// base-48 label is 30 points on a 640-wide device).
namespace TextSize {
float forBase(float baseSize);
}
