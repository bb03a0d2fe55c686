#pragma once
// Fitting SVG text to a pixel size before rasterising it. SDL_image keeps an SVG's aspect
// ratio, so a sprite drawn into a rectangle of another shape would be rasterised small and then
// stretched (blurred along one axis). Rewriting the root element's size, with
// preserveAspectRatio="none", makes the rasteriser itself stretch the drawing: sharp at any shape.

#include <string>
#include <string_view>

namespace engine {

// `svg` with its root <svg> element sized width x height pixels and stretched to fill them.
// The viewBox is kept (or made from the original width and height). Text whose root element
// cannot be read is returned unchanged.
std::string stretchSvgTo(std::string_view svg, int width, int height);

}  // namespace engine
