#pragma once

#include <string>

// How the window is drawn: through the GPU (SDL's accelerated renderer, GL on Linux), or by SDL's
// own software renderer into the window's surface. Where GL can only be a software rasterizer
// (Mesa's llvmpipe on a machine without a GPU), SDL's software renderer starts faster and keeps
// some 60 MB less, so `automatic` takes it there.
enum class RendererChoice { automatic, gpu, software };

// "auto", "gpu" or "software"; false for anything else.
bool parseRendererChoice(const std::string& text, RendererChoice* choice);

// Whether a GPU can drive this machine's windows, judged from the device folder (`devRoot`, "/dev"
// on a real machine): a DRM render node (dri/renderD*, which every kernel GPU driver that can run
// GL has), NVIDIA's own driver (nvidia0 and on) or WSL's GPU (dxg). A display-only card
// (dri/card0 of simpledrm or a virtual framebuffer) has no render node and draws nothing for GL.
bool gpuDeviceMayExist(const std::string& devRoot);

// True where the device folder says whether a GPU exists (Linux); elsewhere auto takes the GPU.
bool devicesNameTheGpu();

// The choice made: true for the software renderer.
bool drawsInSoftware(RendererChoice choice, bool gpuPossible);
