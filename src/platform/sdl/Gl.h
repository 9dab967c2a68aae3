// The GL the renderer draws with: OpenGL 3.3 core through epoxy natively, WebGL 2 (OpenGL ES 3.0)
// in the browser. The shaders are written for 3.3 core; GlslForThisGl gives them the prelude of
// the GL they run on.
#pragma once
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::sdl {

/// `source` with its "#version 330 core" line swapped for the version (and default precisions)
/// of this build's GL.
std::string GlslForThisGl(const char* source);

}  // namespace platform::sdl
