/*
 * Turns two GLSL sources into a linked program: compile each stage, bind attribute locations,
 * link. A failed compile or link deletes the GL objects made so far before throwing, so the caller
 * only ever owns a program that linked.
 */
#include "frontend/gl_program.h"

#include <stdexcept>
#include <string>

namespace prowl {

namespace {

std::string shader_log(GLuint s) {
  // A longer log is cut to 1023 characters; zeroed, it reads as empty if GL writes nothing.
  char log[1024] = {};
  glGetShaderInfoLog(s, sizeof log, nullptr, log);
  return log;
}

std::string program_log(GLuint p) {
  char log[1024] = {};
  glGetProgramInfoLog(p, sizeof log, nullptr, log);
  return log;
}

GLuint compile_stage(const char* what, GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = shader_log(s);
    glDeleteShader(s);
    throw std::runtime_error(std::string(what) +
                             (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader: " + log);
  }
  return s;
}

}  // namespace

GLuint build_gl_program(const char* what, const char* vertex_src, const char* fragment_src,
                        std::span<const gl_attribute> attributes) {
  GLuint v = compile_stage(what, GL_VERTEX_SHADER, vertex_src);
  GLuint f = 0;
  try {
    // Without the catch, a throw here would leak the vertex stage.
    f = compile_stage(what, GL_FRAGMENT_SHADER, fragment_src);
  } catch (...) {
    glDeleteShader(v);
    throw;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // Bindings take effect only at the next link; names the shaders lack are ignored, so programs
  // can share one table.
  for (const gl_attribute& a : attributes) glBindAttribLocation(p, a.location, a.name);
  glLinkProgram(p);
  // The program keeps what it needs; the stages are flagged now and go with it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Read before the delete, which discards the log.
    std::string log = program_log(p);
    glDeleteProgram(p);
    throw std::runtime_error(std::string(what) + " shader program does not link: " + log);
  }
  return p;
}

}  // namespace prowl
