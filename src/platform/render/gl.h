#pragma once
// The one place the GL API is included. Desktop builds link the vendor-neutral libOpenGL, which
// dispatches to whatever context is current (GLX or EGL); Android links GLES 3.
#ifdef __ANDROID__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
