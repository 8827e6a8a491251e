#pragma once

// The OpenGL entry points. A phone build (and the check that the renderer
// keeps to OpenGL ES 3.0, KESH_GLES_HEADERS) sees only the ES 3.0 header;
// the desktop build the GL 3.3 core one, whose libOpenGL (glvnd) exports
// every function and dispatches to whichever context SDL made current (GLX
// under X11, EGL for the offscreen driver, desktop or ES), so no loader is
// needed.
#if defined(__ANDROID__) || defined(KESH_GLES_HEADERS)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
