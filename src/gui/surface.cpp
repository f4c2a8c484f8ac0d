#include "gui/surface.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QString>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "gui/services.h"

namespace vornacle::gui {

namespace {

// The renderer of a plain context (no multisampling: the cheapest context the driver makes), or none
// when no context can be made and used.
std::optional<std::string> default_renderer() {
  QOpenGLContext context;
  if (!context.create()) return std::nullopt;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  std::string renderer = text != nullptr ? text : "";
  context.doneCurrent();
  return renderer;
}

// Renderers that draw on the processor (Mesa's, and the one Windows falls back to without a display
// driver): the raster engine draws the same frames for less, where a multisampled OpenGL surface
// costs a slow first frame and about 135 MiB more.
constexpr std::string_view SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "Microsoft Basic Render Driver"};

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  return std::any_of(std::begin(SOFTWARE_RENDERERS), std::end(SOFTWARE_RENDERERS),
                     [&](std::string_view name) { return renderer.find(name) != std::string_view::npos; });
}

Surface choose_surface() {
  Surface surface = Surface::Raster;
  const QByteArray wanted = qgetenv("VORNACLE_SURFACE");
  const QString platform = QGuiApplication::platformName();
  // Without a display adapter there is no hardware renderer to find, and loading OpenGL to learn that
  // (a software renderer's libraries) would cost the first frame more than its whole drawing.
  if (wanted != "raster" && platform != "offscreen" && platform != "minimal" && has_graphics_adapter()) {
    const std::optional<std::string> renderer = default_renderer();
    if (renderer && !is_software_renderer(*renderer)) surface = Surface::OpenGL;
  }
  if (wanted == "opengl" && surface == Surface::Raster) {
    QOpenGLContext probe;
    if (probe.create()) surface = Surface::OpenGL;
  }
  return surface;
}

}  // namespace vornacle::gui
