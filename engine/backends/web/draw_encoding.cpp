/*
 * Flattens a DrawList into one float array, each command led by its DrawOp number. Sprites and
 * labels are replaced by ids, defined on the sink the first time they are met, so a definition
 * precedes the array that uses it. Sprite ids last as long as the encoder; labels are aged by a
 * frame counter that encode() advances, and unused ones are dropped after each encoding.
 */
#include "engine/backends/web/draw_encoding.h"

#include <cmath>
#include <initializer_list>
#include <variant>

namespace engine {
namespace {

void put(std::vector<float>& out, std::initializer_list<float> values) { out.insert(out.end(), values); }
float op(DrawOp o) { return static_cast<float>(o); }

// Everything that changes how a label is laid out; its place and alpha do not.
std::string layoutKey(const TextDraw& t) {
  // Sizes are compared in quarter steps, so tiny changes reuse a label: 10.1 gives 40 and 10.2
  // gives 41. The tag scale is multiplied by 100 first, for steps of 1/400.
  auto quarter = [](float v) { return std::to_string(std::lround(v * 4)); };
  auto byte = [](float v) { return std::to_string(std::lround(clamp01(v) * 255)); };
  std::string key = t.text;
  // A separator, so that digits ending the text cannot run into the box width.
  key += '\x1f';
  key += quarter(t.box.w) + ',' + quarter(t.box.h) + ',' + quarter(t.fontSize) + ',' + quarter(t.sizeTagScale * 100);
  key += ',' + byte(t.color.r) + ',' + byte(t.color.g) + ',' + byte(t.color.b);
  key += ',' + std::to_string(static_cast<int>(t.align)) + (t.wrap ? "w" : "n") + (t.bold ? "b" : "r");
  return key;
}

}  // namespace

int DrawEncoder::spriteId(const std::string& name, DrawSink& sink) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  // The map's size works as the next id because sprites are never erased. Labels are, so they need
  // the nextLabel_ counter to avoid reusing a live id.
  const int id = static_cast<int>(sprites_.size());
  sprites_.emplace(name, id);
  sink.defineSprite(id, name);
  return id;
}

int DrawEncoder::labelId(const TextDraw& t, DrawSink& sink) {
  std::string key = layoutKey(t);
  auto it = labels_.find(key);
  if (it == labels_.end()) {
    LabelSpec spec;
    const Color base{t.color.r, t.color.g, t.color.b, 1};  // the label's alpha comes with each draw
    spec.runs = parseRichText(t.text, base, t.fontSize, t.bold, t.sizeTagScale);
    spec.width = t.box.w;
    spec.height = t.box.h;
    spec.align = t.align;
    spec.wrap = t.wrap;
    it = labels_.emplace(std::move(key), Label{nextLabel_++, frame_}).first;
    sink.defineLabel(it->second.id, spec);
  }
  // Done for new and known labels alike; this is what keeps a label from ageing out.
  it->second.lastUsedFrame = frame_;
  return it->second.id;
}

void DrawEncoder::dropOldLabels(DrawSink& sink) {
  const bool overFull = labels_.size() > kMaxLabels;
  for (auto it = labels_.begin(); it != labels_.end();) {
    // frame_ has already moved on, so a label drawn in this frame has age 1 and survives even when
    // overfull. One last drawn in frame 10 goes after frame 70, at age 61.
    const uint64_t age = frame_ - it->second.lastUsedFrame;
    if (age > kLabelFramesKept || (overFull && age > 1)) {
      sink.dropLabel(it->second.id);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
}

const std::vector<float>& DrawEncoder::encode(const DrawList& list, DrawSink& sink) {
  out_.clear();
  const Color& c = list.clearColor;
  const Rect& v = list.viewport;
  put(out_, {op(DrawOp::Clear), c.r, c.g, c.b, c.a, v.x, v.y, v.w, v.h});
  // A single colour makes no bands and is left out; three colours take 2 + 9 = 11 floats.
  if (list.bandColors.size() >= 2) {
    put(out_, {op(DrawOp::Bands), static_cast<float>(list.bandColors.size())});
    for (const Color& b : list.bandColors) put(out_, {b.r, b.g, b.b});
  }
  for (const DrawCommand& cmd : list.commands) {
    if (const auto* img = std::get_if<ImageDraw>(&cmd); img && img->coversWindow) {
      put(out_, {op(DrawOp::Shade), img->color.r, img->color.g, img->color.b, img->color.a});
    } else if (img) {
      const float sprite = img->sprite.empty() ? -1.f : static_cast<float>(spriteId(img->sprite, sink));
      put(out_, {op(DrawOp::Image), sprite, img->dest.x, img->dest.y, img->dest.w, img->dest.h, img->angleDegrees,
                 img->color.r, img->color.g, img->color.b, img->color.a, img->flipX ? 1.f : 0.f,
                 static_cast<float>(img->fill), img->fillAmount, static_cast<float>(img->fillStart),
                 img->fillClockwise ? 1.f : 0.f});
    } else if (const auto* text = std::get_if<TextDraw>(&cmd)) {
      // Skipped before labelId(), so a fully faded label is neither defined nor kept fresh.
      if (text->text.empty() || text->color.a <= 0 || text->fontSize <= 0) continue;
      // A float holds whole numbers exactly up to 16,777,216, far beyond the number of labels kept
      // at once.
      const float id = static_cast<float>(labelId(*text, sink));
      put(out_, {op(DrawOp::Label), id, text->box.x, text->box.y, text->color.a});
    } else if (const auto* s = std::get_if<ShapeDraw>(&cmd)) {
      put(out_, {op(DrawOp::Shape), static_cast<float>(s->kind), s->dest.x, s->dest.y, s->dest.w, s->dest.h,
                 s->color.r, s->color.g, s->color.b, s->color.a, s->radius, s->thickness});
    }
  }
  // Must precede dropOldLabels(), whose ages count from the advanced frame.
  ++frame_;
  dropOldLabels(sink);
  return out_;
}

}  // namespace engine
