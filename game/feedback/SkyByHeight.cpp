/*
 * Colours the sky from the camera's height each frame. The two stops around that height are
 * blended into a top and a bottom colour, which then feed the sky pieces, the camera's side bands
 * and the choice of label ink. The three stop lists run in parallel, and when their sizes differ
 * or they are empty the frame update leaves the colours alone.
 */
#include "game/feedback/SkyByHeight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace game {
namespace {

engine::Color mixed(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

bool SkyByHeight::stopsUsable() const {
  return !m_heights.empty() && m_topcolors.size() == m_heights.size() && m_bottomcolors.size() == m_heights.size();
}

void SkyByHeight::onCreate() {
  // Heights that fall only cause a warning and the stops are still used; equal neighbours pass the
  // check.
  if (!stopsUsable())
    engine::log::warn("SkyByHeight `" + object().path() + "`: m_heights, m_topcolors and m_bottomcolors need one entry "
                      "each per stop; the sky keeps its colours");
  else if (!std::is_sorted(m_heights.begin(), m_heights.end()))
    engine::log::warn("SkyByHeight `" + object().path() + "`: m_heights must rise");
}

SkyByHeight::Colours SkyByHeight::_ColoursAt(float height) const {
  Colours c;
  if (!stopsUsable()) return c;
  // Finds the first stop at or above the height; beyond either end, the end colours hold. With
  // stops at 0, 10 and 30, a height of 15 gives hi = 2 and t = 5 / 20 = 0.25.
  size_t hi = 0;
  while (hi < m_heights.size() && m_heights[hi] < height) ++hi;
  if (hi == 0) {
    c.top = m_topcolors.front();
    c.bottom = m_bottomcolors.front();
  } else if (hi == m_heights.size()) {
    c.top = m_topcolors.back();
    c.bottom = m_bottomcolors.back();
  } else {
    const float span = m_heights[hi] - m_heights[hi - 1];
    const float t = span > 0 ? (height - m_heights[hi - 1]) / span : 1;
    c.top = mixed(m_topcolors[hi - 1], m_topcolors[hi], t);
    c.bottom = mixed(m_bottomcolors[hi - 1], m_bottomcolors[hi], t);
  }
  // Needs a rising range, which also avoids a division by zero. From 20 to 60, a height of 30
  // gives 0.25.
  if (m_starsfull > m_starsfrom) c.stars = std::clamp((height - m_starsfrom) / (m_starsfull - m_starsfrom), 0.0f, 1.0f);
  return c;
}

// Relative luminance as WCAG defines it: the sRGB channels are made linear before they are
// weighted, giving 0 for black and 1 for white. Alpha plays no part.
float SkyByHeight::_Luminance(engine::Color c) {
  auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// The lighter colour goes on top, so the argument order does not matter. Equal luminances give 1;
// black and white give 1.05 / 0.05 = 21.
float SkyByHeight::_Contrast(engine::Color a, engine::Color b) {
  const float la = _Luminance(a), lb = _Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

void SkyByHeight::onLateFrame() {
  if (!m_camera || !stopsUsable()) return;
  const Colours c = _ColoursAt(m_camera->object().position().y);
  if (m_base) m_base->color = c.bottom;
  if (m_fade) m_fade->color = c.top;
  if (m_stars) m_stars->color.a = c.stars;
  // The bands beside the play area: seven steps from the view's top to its bottom, rounded to
  // the 8 bits a screen shows, so a slow climb does not repaint them every frame for nothing.
  auto shown = [](engine::Color k) {
    // For example, 0.5 becomes 128 / 255.
    auto q = [](float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255) / 255; };
    return engine::Color{q(k.r), q(k.g), q(k.b), 1};
  };
  std::vector<engine::Color> bands;
  for (int k = 0; k < kBandSteps; ++k)
    bands.push_back(shown(mixed(c.top, c.bottom, static_cast<float>(k) / (kBandSteps - 1))));
  if (m_camera->bandColors != bands) m_camera->bandColors = bands;
  // The labels sit near the top of the view, over the top colour.
  const engine::Color ink = _Contrast(m_darkink, c.top) >= _Contrast(m_lightink, c.top) ? m_darkink : m_lightink;
  // Each label keeps its own alpha, so a faded one stays faded. When both inks contrast equally,
  // the dark one is used.
  for (const engine::Ref<engine::ui::Label>& label : m_skylabels)
    if (label) label->color = {ink.r, ink.g, ink.b, label->color.a};
}

}  // namespace game
