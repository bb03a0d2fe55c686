/*
 * Reads back the size and position fixed when the slot was built.
 */
#include "adnet/banner_view.h"

#include "adnet/ad_slot.h"

namespace adnet {

AdSize BannerView::size() const { return slot().bannerSize(); }
AdPosition BannerView::position() const { return slot().bannerPosition(); }

}  // namespace adnet
