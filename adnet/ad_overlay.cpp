#include "adnet/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace adnet {
namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect;
using engine::ShapeDraw;
using engine::ShapeKind;
using engine::TextAlign;
using engine::TextDraw;
using engine::Vec2;

constexpr double kPopInSeconds = 0.18;
constexpr int kRingDots = 30;
constexpr Color kSafeGreen{0.11f, 0.52f, 0.25f, 1};  // deep enough for white words on it

// The card is laid out on the UI's 1080×1920 reference and scaled to fit the window, so it
// keeps its proportions on a phone, a tall desktop window or a landscape one.
struct CardLayout {
  float k = 1;  // reference pixels → window pixels
  Rect card, close, closeHit, badge, emblem, title, body, button, bar, footer, hint;
};

// Once a rewarded card has paid, its close control widens into a green "Safe to close" pill.
constexpr float kSafePillWidth = 440;

Rect inflate(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

CardLayout layoutCard(Vec2 screen, bool safeToClose) {
  CardLayout l;
  const float k = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
  l.k = k;
  const float w = 900 * k, h = 1300 * k;
  const float x = (screen.x - w) / 2, y = std::max(0.0f, (screen.y - h) / 2 - 40 * k);
  l.card = {x, y, w, h};
  const float d = 112 * k, closeW = safeToClose ? kSafePillWidth * k : d;
  l.close = {x + w - 36 * k - closeW, y + 36 * k, closeW, d};
  l.closeHit = inflate(l.close, 28 * k);
  l.badge = {x + 44 * k, y + 56 * k, 120 * k, 72 * k};
  const float e = 360 * k;
  l.emblem = {x + (w - e) / 2, y + 220 * k, e, e};
  l.title = {x + 50 * k, y + 630 * k, w - 100 * k, 150 * k};
  l.body = {x + 70 * k, y + 790 * k, w - 140 * k, 170 * k};
  l.button = {x + (w - 600 * k) / 2, y + 990 * k, 600 * k, 130 * k};
  l.bar = {x + 80 * k, y + 1190 * k, w - 160 * k, 28 * k};
  l.footer = {x, y + h - 100 * k, w, 70 * k};
  l.hint = {x, y + h + 24 * k, w, 90 * k};
  return l;
}

// Scales a rectangle about `centre`: the card pops in from slightly smaller.
Rect scaleAbout(Rect r, Vec2 centre, float s) {
  return {centre.x + (r.x - centre.x) * s, centre.y + (r.y - centre.y) * s, r.w * s, r.h * s};
}

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// `top` at `amount` over an opaque `base`, as one opaque colour. Shapes on the card are drawn
// opaque, so overlapping parts of one shape never show as darker seams.
Color mix(Color base, Color top, float amount) {
  return {engine::lerp(base.r, top.r, amount), engine::lerp(base.g, top.g, amount),
          engine::lerp(base.b, top.b, amount), base.a};
}
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

// The largest size up to `preferred` at which `text` fits on one line of `width` (DejaVu Sans
// Bold runs to about 0.68 em a glyph in a title); a long title wraps rather than shrinking below
// `least`.
float fittingFontSize(const std::string& text, float width, float preferred, float least) {
  size_t glyphs = 0;
  for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80;  // count UTF-8 lead bytes
  if (glyphs == 0) return preferred;
  return std::max(least, std::min(preferred, width / (0.68f * static_cast<float>(glyphs))));
}

// Draw calls for one card, with the pop-in scale and fade applied to everything.
class CardPainter {
 public:
  CardPainter(DrawList& list, const CardLayout& layout, float scale, float alpha)
      : list_(list),
        centre_{layout.card.x + layout.card.w / 2, layout.card.y + layout.card.h / 2},
        scale_(scale),
        alpha_(alpha) {}

  void solid(Rect r, Color c) const {
    engine::ImageDraw d;
    d.dest = r;
    d.color = withAlpha(c, alpha_);
    list_.commands.emplace_back(d);
  }
  void rounded(Rect r, float radius, Color c) const {
    ShapeDraw s;
    s.kind = ShapeKind::RoundedRect;
    s.dest = place(r);
    s.radius = radius * scale_;
    s.color = withAlpha(c, alpha_);
    list_.commands.emplace_back(s);
  }
  void circle(Vec2 centre, float radius, Color c) const {
    ShapeDraw s;
    s.kind = ShapeKind::Circle;
    s.dest = place({centre.x - radius, centre.y - radius, radius * 2, radius * 2});
    s.color = withAlpha(c, alpha_);
    list_.commands.emplace_back(s);
  }
  void line(Vec2 from, Vec2 to, float thickness, Color c) const {
    ShapeDraw s;
    s.kind = ShapeKind::Line;
    s.dest = place({from.x, from.y, to.x - from.x, to.y - from.y});
    s.thickness = thickness * scale_;
    s.color = withAlpha(c, alpha_);
    list_.commands.emplace_back(s);
  }
  void text(const std::string& t, Rect box, float size, Color c, bool bold,
            TextAlign align = TextAlign::Center) const {
    TextDraw d;
    d.text = t;
    d.box = place(box);
    d.fontSize = size * scale_;
    d.color = withAlpha(c, alpha_);
    d.bold = bold;
    d.align = align;
    list_.commands.emplace_back(d);
  }

 private:
  Rect place(Rect r) const { return scaleAbout(r, centre_, scale_); }

  DrawList& list_;
  Vec2 centre_;
  float scale_, alpha_;
};

Vec2 centreOf(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

void drawCross(const CardPainter& p, Vec2 c, float arm, float thickness) {
  p.line({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, thickness, kWhite);
  p.line({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, thickness, kWhite);
}

// A dark round × while the reward is pending (or on an interstitial); a green pill that says
// it is safe once the reward is earned.
void drawCloseButton(const CardPainter& p, const CardLayout& l, const HouseAdCard& look,
                     bool safe) {
  const Rect& b = l.close;
  const float r = b.h / 2, ring = 4 * l.k;
  if (!safe) {
    const Vec2 c = centreOf(b);
    p.circle(c, r + ring, mix(look.background, kWhite, 0.9f));
    p.circle(c, r, mix(look.background, {0.1f, 0.1f, 0.14f, 1}, 0.85f));
    drawCross(p, c, r * 0.38f, 10 * l.k);
    return;
  }
  p.rounded(inflate(b, ring), r + ring, mix(look.background, kWhite, 0.9f));
  p.rounded(b, r, kSafeGreen);
  const Rect label{b.x + 24 * l.k, b.y, b.w - b.h - 12 * l.k, b.h};
  p.text("Safe to close", label, 38 * l.k, kWhite, true);
  drawCross(p, {b.x + b.w - r, b.y + r}, r * 0.3f, 9 * l.k);
}

// The emblem: a bright disc with the card's glyph, ringed by dots. On a rewarded card the
// dots light up one by one as the reward comes closer, a countdown ring.
void drawEmblem(const CardPainter& p, const CardLayout& l, const HouseAdCard& look,
                float ringProgress) {
  const Vec2 c = centreOf(l.emblem);
  const float r = l.emblem.w / 2;
  p.circle(c, r + 10 * l.k, darker(look.background, 0.82f));
  p.circle(c, r, look.accent);
  p.circle({c.x - r * 0.35f, c.y - r * 0.38f}, r * 0.22f, mix(look.accent, kWhite, 0.35f));
  p.text(look.icon, l.emblem, 200 * l.k, darker(look.background, 0.55f), true);
  const int lit = static_cast<int>(std::floor(ringProgress * kRingDots + 1e-6f));
  const float ring = r + 56 * l.k, dot = 11 * l.k;
  for (int i = 0; i < kRingDots; ++i) {
    // Clockwise from the top, like a clock hand.
    const float angle = 2 * engine::kPi * static_cast<float>(i) / kRingDots;
    const Vec2 at{c.x + ring * std::sin(angle), c.y - ring * std::cos(angle)};
    p.circle(at, dot, i < lit ? look.accent : mix(look.background, look.textColor, 0.28f));
  }
}

void drawRewardProgress(const CardPainter& p, const CardLayout& l, const HouseAdCard& look,
                        double secondsLeft, bool earned, float progress) {
  // The pill counts down; once the reward is in, the green bar, the green close control and
  // the hint below the card say so, and the pill makes room for the wider close control.
  if (!earned) {
    const Rect badge{l.badge.x, l.badge.y, 380 * l.k, l.badge.h};
    p.rounded(badge, badge.h / 2, mix(look.background, kBlack, 0.3f));
    const int seconds = static_cast<int>(std::ceil(secondsLeft - 1e-9));
    p.text("Reward in " + std::to_string(seconds), badge, 40 * l.k, look.textColor, true);
  }
  p.rounded(l.bar, l.bar.h / 2, mix(look.background, look.textColor, 0.25f));
  Rect fill = l.bar;
  fill.w = std::max(fill.h, fill.w * progress);
  p.rounded(fill, fill.h / 2, earned ? kSafeGreen : look.accent);
  const std::string hint =
      earned ? "Reward earned! Close to collect it." : "Closing now forfeits the reward";
  p.text(hint, l.hint, 40 * l.k, withAlpha(kWhite, 0.9f), false);
}

void drawCardBody(const CardPainter& p, const CardLayout& l, const HouseAdCard& look, const std::string& caption,
                  bool buttonLive) {
  const float radius = 64 * l.k;
  p.rounded({l.card.x, l.card.y + 18 * l.k, l.card.w, l.card.h}, radius, {0, 0, 0, 0.45f});
  p.rounded(l.card, radius, look.background);
  p.rounded({l.card.x, l.card.y, l.card.w, l.card.h * 0.45f}, radius,
            mix(look.background, kWhite, 0.08f));
  p.text(look.title, l.title, fittingFontSize(look.title, l.title.w, 88 * l.k, 60 * l.k),
         look.textColor, true);
  p.text(look.body, l.body, 48 * l.k, look.textColor, false);
  const Color face = buttonLive ? look.accent : mix(look.accent, look.background, 0.6f);
  p.rounded({l.button.x, l.button.y + 10 * l.k, l.button.w, l.button.h}, l.button.h / 2, darker(face, 0.6f));
  p.rounded(l.button, l.button.h / 2, face);
  p.text(caption, l.button, 52 * l.k, darker(look.background, 0.45f), true);
}

}  // namespace

bool AdOverlay::showInterstitial(const HouseAdCard& look, CardHandlers handlers,
                                 std::function<bool()> alive) {
  Card card;
  card.look = look;
  card.handlers = std::move(handlers);
  card.alive = std::move(alive);
  return show(std::move(card));
}

bool AdOverlay::showRewarded(const HouseAdCard& look, double countdownSeconds,
                             CardHandlers handlers, std::function<bool()> alive) {
  Card card;
  card.look = look;
  card.rewarded = true;
  card.countdown = std::max(0.0, countdownSeconds);
  card.handlers = std::move(handlers);
  card.alive = std::move(alive);
  return show(std::move(card));
}

bool AdOverlay::show(Card card) {
  if (isShowing()) return false;
  card_ = std::move(card);
  const auto opened = card_->handlers.opened;
  if (opened) opened();
  return true;
}

void AdOverlay::showBanner(BannerSpec banner) { banner_ = std::move(banner); }
void AdOverlay::removeBanner() { banner_.reset(); }

const AdOverlay::Card* AdOverlay::liveCard() const {
  if (!card_ || (card_->alive && !card_->alive())) return nullptr;
  return &*card_;
}

bool AdOverlay::isShowing() const { return liveCard() != nullptr; }

bool AdOverlay::isRewardedShowing() const {
  const Card* card = liveCard();
  return card && card->rewarded;
}

bool AdOverlay::isBannerShowing() const {
  return banner_ && (!banner_->onScreen || banner_->onScreen());
}

double AdOverlay::rewardSecondsLeft() const {
  const Card* card = liveCard();
  if (!card || !card->rewarded) return 0;
  return std::max(0.0, card->countdown - card->elapsed);
}

bool AdOverlay::rewardEarned() const {
  const Card* card = liveCard();
  return card && card->earned;
}

void AdOverlay::update(double realDt) {
  if (card_ && !liveCard()) card_.reset();
  if (!card_) return;
  const double dt = std::max(0.0, realDt);
  card_->age += dt;
  if (!card_->rewarded || card_->earned) return;
  card_->elapsed += dt;
  if (card_->elapsed + 1e-9 < card_->countdown) return;
  card_->earned = true;
  const auto earned = card_->handlers.rewardEarned;
  if (earned) earned();
}

// The card's big button says what it does: it closes the card as the cross does (a rewarded
// card once its reward is earned; until then it counts down and takes no press).
std::string AdOverlay::bigButtonCaption(const Card& card) {
  if (!card.rewarded) return "Continue";
  if (card.earned) return "Collect reward";
  const int left = static_cast<int>(std::ceil(std::max(0.0, card.countdown - card.elapsed)));
  return "Reward in " + std::to_string(left) + " s";
}

Rect AdOverlay::bigButtonRect(Vec2 screenSize) const {
  const Card* card = liveCard();
  return layoutCard(screenSize, card && card->rewarded && card->earned).button;
}

bool AdOverlay::handleTouch(Vec2 pixelPos, Vec2 screenSize) {
  if (isShowing()) {
    const bool buttonLive = !card_->rewarded || card_->earned;
    if (closeButtonRect(screenSize).contains(pixelPos) ||
        (buttonLive && bigButtonRect(screenSize).contains(pixelPos))) {
      // Taken down before the handler runs, so the handler may put the next card up.
      const auto closed = card_->handlers.closed;
      card_.reset();
      if (closed) closed();
    }
    return true;
  }
  return isBannerShowing() && bannerRect(screenSize).contains(pixelPos);
}

Rect AdOverlay::closeButtonRect(Vec2 screenSize) const {
  const Card* card = liveCard();
  return layoutCard(screenSize, card && card->earned).closeHit;
}

Rect AdOverlay::bannerRect(Vec2 screenSize) const {
  const AdSize size = banner_ ? banner_->size : AdSize::banner();
  const float aspect =
      static_cast<float>(size.height) / static_cast<float>(std::max(1, size.width));
  const float h = std::min(screenSize.x * aspect, screenSize.y * 0.12f);
  const bool top = banner_ && banner_->position == AdPosition::Top;
  return {0, top ? 0 : screenSize.y - h, screenSize.x, h};
}

void AdOverlay::draw(DrawList& list, Vec2 screenSize) const {
  if (isBannerShowing()) drawBanner(list, screenSize);
  if (const Card* card = liveCard()) drawCard(*card, list, screenSize);
}

void AdOverlay::drawCard(const Card& card, DrawList& list, Vec2 screen) const {
  const CardLayout l = layoutCard(screen, card.rewarded && card.earned);
  const float t = static_cast<float>(std::min(1.0, card.age / kPopInSeconds));
  const float ease = 1 - (1 - t) * (1 - t);
  const CardPainter backdrop(list, l, 1, ease);
  backdrop.solid({0, 0, screen.x, screen.y}, {0.02f, 0.02f, 0.06f, 0.78f});
  const CardPainter p(list, l, 0.9f + 0.1f * ease, ease);
  drawCardBody(p, l, card.look, bigButtonCaption(card), !card.rewarded || card.earned);
  float progress = 1;
  if (card.rewarded) {
    progress = card.countdown > 0 ? static_cast<float>(card.elapsed / card.countdown) : 1.0f;
    progress = engine::clamp01(progress);
    drawRewardProgress(p, l, card.look, card.countdown - card.elapsed, card.earned, progress);
  } else {
    p.rounded(l.badge, l.badge.h / 2, mix(card.look.background, kBlack, 0.3f));
    p.text("Ad", l.badge, 40 * l.k, card.look.textColor, true);
    p.text("Updraft house advert", l.footer, 34 * l.k, card.look.textColor, false);
  }
  drawEmblem(p, l, card.look, progress);
  drawCloseButton(p, l, card.look, card.rewarded && card.earned);
}

void AdOverlay::drawBanner(DrawList& list, Vec2 screen) const {
  const HouseBanner& look = banner_->look;
  const Rect r = bannerRect(screen);
  CardLayout l;
  l.card = r;
  const CardPainter p(list, l, 1, 1);
  p.solid(r, look.background);
  const float edge = std::max(2.0f, r.h * 0.05f);
  const bool top = banner_->position == AdPosition::Top;
  p.solid({r.x, top ? r.y + r.h - edge : r.y, r.w, edge}, look.accent);
  const float pad = r.h * 0.18f;
  const Rect badge{r.x + pad, r.y + r.h * 0.3f, r.h * 0.55f, r.h * 0.4f};
  p.rounded(badge, badge.h / 2, mix(look.background, look.textColor, 0.2f));
  p.text("Ad", badge, r.h * 0.24f, look.textColor, true);
  const float buttonW = std::min(r.w * 0.28f, r.h * 3.2f);
  const Rect button{r.x + r.w - pad - buttonW, r.y + r.h * 0.2f, buttonW, r.h * 0.6f};
  p.rounded(button, button.h / 2, look.accent);
  p.text(look.button, button, r.h * 0.26f, darker(look.background, 0.8f), true);
  const float textX = badge.x + badge.w + pad;
  p.text(look.text, {textX, r.y, button.x - pad - textX, r.h}, r.h * 0.3f, look.textColor, true,
         TextAlign::Left);
}

}  // namespace adnet
