#pragma once

// OpenGL 3.3 core entry points. libOpenGL (glvnd) exports every core
// function, and dispatches to whichever context SDL made current (GLX under
// X11, EGL for the offscreen driver), so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
