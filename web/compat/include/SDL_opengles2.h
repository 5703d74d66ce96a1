// The browser's WebGL 1 is OpenGL ES 2.0: the renderer's GL header is the plain one here.
#pragma once
#include <GLES2/gl2.h>
