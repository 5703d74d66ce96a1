#pragma once
// Builds the GLES2 shader programs the renderer and the interface painter draw with.
#include <GLES2/gl2.h>

#include <span>

namespace prowl {

// A vertex attribute's name in the shader and the location it is bound to before linking.
struct gl_attribute {
  GLuint location;
  const char* name;
};

// Compiles both stages and links them. Throws std::runtime_error naming `what` ("world",
// "interface") with the driver's log when a stage does not compile or the program does not link.
GLuint build_gl_program(const char* what, const char* vertex_src, const char* fragment_src,
                        std::span<const gl_attribute> attributes);

}  // namespace prowl
