#pragma once

// The transcendental functions the game and the engine compute frames with. Every platform's libm
// rounds these a little differently (glibc and the browser build's libc disagree in the last bit
// over many arguments), and a replay recorded on one must play the same on every other: so they
// are computed here from IEEE additions, multiplications and divisions only, which every platform
// rounds alike. sqrt, fabs, floor, ceil, round, trunc, fmod, fmin and fmax are exact in IEEE and
// need no copy of ours.
//
// Accuracy: within a few units in the last place of the true value (the tests hold them to
// glibc's). sin and cos reduce their argument exactly for |x| below about 1.6e6; beyond that they
// stay the same on every platform but lose accuracy, which no angle of the game comes near.
namespace engine::math {

double sin(double x);
double cos(double x);
double atan(double x);
// The angle of (x, y) from the positive x axis, in (-π, π], with C's signed zeros and infinities.
double atan2(double y, double x);
double exp(double x);
double log(double x);
double pow(double x, double y);

// The float versions compute in double and round once to float (pow through a plain double
// logarithm, which is ample for a float).
float sin(float x);
float cos(float x);
float atan(float x);
float atan2(float y, float x);
float exp(float x);
float log(float x);
float pow(float x, float y);

}  // namespace engine::math
