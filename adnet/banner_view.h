#pragma once
// A strip advert at the top or bottom of the screen. It stays on screen from show() (once it
// has loaded) until hide() or destroy(); a shown banner is not spent by showing. Events:
// loaded and failed to load (Advert). See advert.h for threads and lifetime.

#include "adnet/advert.h"

namespace adnet {

class BannerView final : public Advert {
 public:
  AdSize size() const;
  AdPosition position() const;

  // Asks for the banner on screen; it appears when (or as soon as) it is loaded.
  void show() { requestShow(); }
  void hide() { requestHide(); }

 private:
  friend class AdNetwork;
  using Advert::Advert;
};

}  // namespace adnet
