/*
 * Reads which OpenGL the current context speaks and builds the shader header to match, so one
 * shader text serves both.
 */
#include "engine/render/gl/GlContext.h"

#include "engine/render/gl/Gl.h"

namespace engine::gl {

GlApi CurrentApi() {
  // Without a current context glGetString gives null, which counts as desktop.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::string_view(version).starts_with("OpenGL ES") ? GlApi::Es : GlApi::Desktop;
}

const char* ApiName(GlApi api) { return api == GlApi::Es ? "OpenGL ES" : "OpenGL"; }

const char* GlslVersion(GlApi api) { return api == GlApi::Es ? "#version 300 es" : "#version 330 core"; }

std::string ShaderPreamble(GlApi api) {
  std::string preamble = std::string(GlslVersion(api)) + "\n";
  if (api == GlApi::Es)
    preamble +=
        "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
        "precision mediump sampler2DArray;\n";
  return preamble;
}

// "#version 330 core" and a newline before the body leave just the body behind the preamble; a
// lone version line without a newline leaves the preamble alone.
std::string ShaderSource(std::string_view source, GlApi api) {
  if (source.starts_with("#version")) {
    const size_t end = source.find('\n');
    source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
  }
  return ShaderPreamble(api) + std::string(source);
}

}  // namespace engine::gl
