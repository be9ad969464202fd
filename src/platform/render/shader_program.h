#pragma once
// A linked GL program. Shader sources are written once for both GL 3.3 core and GLES 3.0: the body
// is shared and only the #version line is chosen here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace leaprun {

enum class ShaderDialect { Desktop330, Embedded300 };

class ShaderProgram {
public:
    // Null with the compiler's or linker's log when a stage fails.
    static std::unique_ptr<ShaderProgram> create(ShaderDialect dialect, std::string_view vertexBody,
                                                 std::string_view fragmentBody, std::string& error);
    static std::string_view versionLine(ShaderDialect dialect);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const;
    int uniform(const char* name) const;  // -1 when the linker dropped it
    uint32_t handle() const { return program_; }

private:
    explicit ShaderProgram(uint32_t program) : program_(program) {}
    uint32_t program_ = 0;
};

}  // namespace leaprun
