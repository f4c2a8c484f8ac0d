#pragma once
// The surface that windows draw on: the raster engine or OpenGL, chosen once at start.
#include <cstdint>
#include <string_view>

namespace vornacle::gui {

enum class Surface : std::uint8_t { Raster, OpenGL };

// Whether an OpenGL renderer string (GL_RENDERER) names a renderer that draws on the processor:
// llvmpipe, softpipe or the Microsoft Basic Render Driver.
[[nodiscard]] bool is_software_renderer(std::string_view renderer);

// The surface for this process's windows, as App::surface() describes it; needs the QApplication.
[[nodiscard]] Surface choose_surface();

}  // namespace vornacle::gui
