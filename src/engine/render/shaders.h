// The renderer's GLSL ES 3.00 programs, and their version line swapped for desktop GL 3.3.
#pragma once

#include <string>

namespace kestra::engine::render {

// Flat-shaded world meshes: sun, sky and ground light.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
// Soft round sprites: blob shadows and particles.
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;
// Interface quads: rounded shapes, drop shadows, fills, glyphs and icons.
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

// The source for the context at hand: GLSL ES as written, or with "#version 330 core" for a
// desktop core context.
std::string ShaderSourceFor(const char* source, bool desktopGL);

}  // namespace kestra::engine::render
