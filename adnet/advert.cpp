/*
 * Forwards an advert's calls to two shared objects: the slot keeps state and handlers, while the
 * driver carries out load, show and hide and answers readiness.
 */
#include "adnet/advert.h"

#include "adnet/ad_slot.h"

namespace adnet {

Advert::Advert(std::shared_ptr<detail::AdSlot> slot, std::shared_ptr<detail::AdDriver> driver)
    : slot_(std::move(slot)), driver_(std::move(driver)) {}

Advert::~Advert() { destroy(); }

AdId Advert::id() const { return slot_->id(); }
AdFormat Advert::format() const { return slot_->format(); }
const std::string& Advert::adUnitId() const { return slot_->adUnitId(); }

void Advert::setOnLoaded(std::function<void()> handler) {
  slot_->attach(&detail::AdCallbacks::loaded, std::move(handler));
}

void Advert::setOnFailedToLoad(std::function<void(const AdError&)> handler) {
  slot_->attach(&detail::AdCallbacks::failedToLoad, std::move(handler));
}

void Advert::load(const AdRequest& request) { driver_->load(slot_, request); }
bool Advert::isLoaded() const { return driver_->ready(slot_); }
bool Advert::isDestroyed() const { return slot_->isDestroyed(); }

void Advert::destroy() {
  // The slot answers true on the first call only, so an explicit destroy() followed by the
  // destructor tells the driver once, after the handlers are gone.
  if (slot_->destroy()) driver_->destroyed(slot_);
}

void Advert::requestShow() { driver_->show(slot_); }
void Advert::requestHide() { driver_->hide(slot_); }

}  // namespace adnet
