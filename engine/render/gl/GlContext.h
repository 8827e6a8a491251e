#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::gl {

// Which OpenGL a context speaks: desktop 3.3 core, or ES 3.0 (a phone's,
// and what some drivers offer alone). One set of shaders and one set of
// calls serve both: the calls keep to what the two share, and each shader
// source starts with a "#version 330 core" line that ShaderSource swaps
// for the context's own header.
enum class GlApi : uint8_t { Desktop, Es };

// The API of the context current now, from its GL_VERSION.
GlApi CurrentApi();
const char* ApiName(GlApi api);  // "OpenGL" or "OpenGL ES"

// The shading language version line of a context ("#version 330 core",
// "#version 300 es").
const char* GlslVersion(GlApi api);
// What a shader starts with on a context: its version line, and on ES the
// precision of floats, integers and shadow samplers, which ES leaves
// unset in fragment shaders (high, as desktop GL has it).
std::string ShaderPreamble(GlApi api);
// `source` for a context: a first line that is a #version line gives way
// to the context's preamble; a source without one gets it in front.
std::string ShaderSource(std::string_view source, GlApi api);

}  // namespace engine::gl
