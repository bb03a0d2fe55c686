#include "adnet/advert.h"

#include "adnet/ad_slot.h"

namespace adnet {

Advert::Advert(std::shared_ptr<detail::AdSlot> slot, std::shared_ptr<detail::AdDriver> driver)
    : m_slot(std::move(slot)), m_driver(std::move(driver)) {}

Advert::~Advert() { destroy(); }

AdId Advert::id() const { return m_slot->id(); }
AdFormat Advert::format() const { return m_slot->format(); }
const std::string& Advert::adUnitId() const { return m_slot->adUnitId(); }

void Advert::setOnLoaded(std::function<void()> handler) {
  m_slot->attach(&detail::AdCallbacks::loaded, std::move(handler));
}

void Advert::setOnFailedToLoad(std::function<void(const AdError&)> handler) {
  m_slot->attach(&detail::AdCallbacks::failedToLoad, std::move(handler));
}

void Advert::load(const AdRequest& request) { m_driver->load(m_slot, request); }
bool Advert::isLoaded() const { return m_slot->state() == detail::AdState::Loaded; }
bool Advert::isDestroyed() const { return m_slot->isDestroyed(); }

void Advert::destroy() {
  if (m_slot->destroy()) m_driver->destroyed(m_slot);
}

void Advert::requestShow() { m_driver->show(m_slot); }
void Advert::requestHide() { m_driver->hide(m_slot); }

}  // namespace adnet
