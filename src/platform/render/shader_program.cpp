/*
 * Builds a GL program from two source bodies, and the resulting object owns its handle until
 * destruction. Creation compiles the vertex stage, then the fragment stage, then links, stopping
 * at the first failure with the log in the caller's error string and the GL objects made so far
 * deleted. Every call here needs a current GL context, the destructor included.
 */
#include "platform/render/shader_program.h"

#include <vector>

#include "platform/render/gl.h"

namespace leaprun {
namespace {

GLuint compile(GLenum stage, ShaderDialect dialect, std::string_view body, std::string& error) {
    // The version line goes first because GLSL allows only whitespace and comments before
    // #version, so a body must not bring its own.
    std::string source(ShaderProgram::versionLine(dialect));
    source += body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero and is 0 when there is no log; one
        // zeroed byte then still reads as an empty string.
        std::vector<char> log(size_t(std::max(length, 1)));
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string_view ShaderProgram::versionLine(ShaderDialect dialect) {
    return dialect == ShaderDialect::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
}

std::unique_ptr<ShaderProgram> ShaderProgram::create(ShaderDialect dialect, std::string_view vertexBody,
                                                     std::string_view fragmentBody, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, dialect, vertexBody, error);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, dialect, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it: GL frees both stages once the program itself is
    // deleted, so this covers the success and failure paths alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(std::max(length, 1)));
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(program));
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

void ShaderProgram::use() const { glUseProgram(program_); }

int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

}  // namespace leaprun
