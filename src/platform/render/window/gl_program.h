#pragma once

#include <epoxy/gl.h>

#include <string>

namespace platform {

// A linked vertex and fragment shader pair. Compile or link faults throw std::runtime_error with
// the driver's log, since a renderer without its shaders cannot draw anything.
class GlProgram {
public:
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(id); }
    // -1 for a name the shaders do not use (GL ignores writes to it).
    GLint uniform(const char* name) const { return glGetUniformLocation(id, name); }

private:
    GLuint compile(GLenum kind, const char* source, const char* name);

    GLuint id = 0;
};

}  // namespace platform
