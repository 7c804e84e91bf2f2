/*
 * Builds a GL program from two shader sources and owns it until destruction. A GL context must be
 * current for all of it.
 */
#include "platform/render/window/gl_program.h"

#include <stdexcept>

namespace platform {

GLuint GlProgram::compile(GLenum kind, const char* source, const char* name) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        // The caller never receives this handle when compile throws, so it is deleted here, after
        // its log is read.
        glDeleteShader(shader);
        throw std::runtime_error(std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader: " + log);
    }
    return shader;
}

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        // A failed fragment shader has deleted itself in compile, but the vertex shader would
        // leak.
        glDeleteShader(vs);
        throw;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // GL only marks attached shaders for deletion and frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        // The destructor does not run when a constructor throws.
        glDeleteProgram(id);
        throw std::runtime_error(std::string(name) + " program: " + log);
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id); }

}  // namespace platform
