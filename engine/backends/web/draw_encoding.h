#pragma once
// A DrawList as the page draws it: one flat array of numbers per frame, handed to the page's
// canvas code in one call, plus what the page learns once and keeps (the name behind a
// sprite id; a label's styled runs and box). The page lays out and draws text itself with the
// browser's fonts, and draws the sprites' SVG itself, so the module carries neither a font
// renderer nor a rasteriser.
//
// The array, command after command (the page's reader in browser/web_platform.js follows it):
//   kClear  r g b a vx vy vw vh   (first: the whole canvas in the clear colour; the commands
//                                   after it are drawn in the play area at vx, vy, vw x vh
//                                   canvas pixels, clipped to it; vw or vh 0: the whole canvas)
//   kImage  sprite x y w h angle r g b a flipX fill fillAmount fillStart clockwise
//           (sprite -1: a solid rectangle; angle in degrees counter-clockwise; fill is FillMode)
//   kLabel  label x y alpha        (the box's top-left corner; alpha scales the runs' own)
//   kShape  kind x y w h r g b a radius thickness
//   kShade  r g b a                (a plain colour over the whole window: the play area and
//                                   the page around it; ImageDraw::coversWindow)
// Positions are pixels of the play area, y downward; colours 0..1.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/draw_list.h"
#include "engine/render/rich_text.h"

namespace engine {

// Bands: the colours, top to bottom, of the page around a play area narrower or shorter than
// the window (count, then r, g, b of each), so the sky goes on beside the game.
enum class DrawOp { Clear = 0, Image = 1, Label = 2, Shape = 3, Bands = 4, Shade = 5 };

// A label's text, styled and boxed: what the page lays out once and then draws wherever the
// label is, at any alpha.
struct LabelSpec {
  std::vector<TextRun> runs;  // colours without the label's alpha
  float width = 0, height = 0;
  TextAlign align = TextAlign::Center;
  bool wrap = true;
};

class DrawSink {
 public:
  virtual ~DrawSink() = default;
  virtual void defineSprite(int id, const std::string& name) = 0;
  virtual void defineLabel(int id, const LabelSpec& label) = 0;
  virtual void dropLabel(int id) = 0;
};

class DrawEncoder {
 public:
  // A label not drawn for this many frames is dropped (two seconds at 30 fps), as are all but
  // this frame's once more than kMaxLabels are kept.
  static constexpr uint64_t kLabelFramesKept = 60;
  static constexpr size_t kMaxLabels = 1024;

  // The frame's commands; new sprites and labels are defined on `sink` before they are used.
  const std::vector<float>& encode(const DrawList& list, DrawSink& sink);
  size_t labelCount() const { return labels_.size(); }

 private:
  struct Label {
    int id;
    uint64_t lastUsedFrame;
  };
  int spriteId(const std::string& name, DrawSink& sink);
  int labelId(const TextDraw& text, DrawSink& sink);
  void dropOldLabels(DrawSink& sink);

  std::vector<float> out_;
  std::map<std::string, int> sprites_;
  std::map<std::string, Label> labels_;  // by layout key (text, box size, style)
  int nextLabel_ = 1;
  uint64_t frame_ = 0;
};

}  // namespace engine
