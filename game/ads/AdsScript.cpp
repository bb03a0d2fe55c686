#include "game/ads/AdsScript.h"

#include "adnet/ad_config.h"
#include "adnet/ad_network.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/core/clock.h"
#include "engine/scene/world.h"

namespace game {
namespace {

bool g_forceNoAds = false;

const char* kInterstialPlacement = "Interstial";

}  // namespace

engine::Ref<AdsScript> AdsScript::Instance;
AdsScript::_Eventwithmeassage AdsScript::e_adsmeassage;

void AdsScript::_ForceNoAds(bool off) { g_forceNoAds = off; }

AdsScript::~AdsScript() { releaseAdverts(); }

// ---- lifecycle ----

void AdsScript::onCreate() {
  if (Instance) {
    // A copy brought in by a reloaded scene: the first one keeps its adverts and listeners.
    // Destroyed before its first frame, the copy never starts or updates.
    world().destroy(&object());
    return;
  }
  Instance = this;
  world().keepAcrossSceneLoads(&object());
  if (g_forceNoAds) m_disableads = true;
}

void AdsScript::onStart() {
  if (g_forceNoAds) m_disableads = true;  // --no-ads wins over anything set since creation
  if (_CheckForNoads()) return;
  m_network = adnet::network();
  if (!m_network) return;  // no network this run: every advert stays missing
  fillIdsFromConfig();
  initializeNetwork();
  // Without waiting for initialisation, as the network queues the loads itself.
  _RequestInterstial();
  _RequestRewardedVideo();
}

void AdsScript::onFrame() {
  pollDeveloperKeys();

  // Only here, on the main thread, does a failed load or show release the guard; the
  // callbacks merely reported it.
  if (m_rewardedloadfailed.exchange(false)) m_videorequested = false;
  if (m_rewardedshowfailed.exchange(false)) {
    m_videorequested = false;
    ++m_rewardedshowfailures;
  }

  if (m_doyouhavereward.exchange(false)) {
    engine::log::info(std::string("proper watched ads status  ;") +
                      (m_adproperwatched ? "True" : "False"));
    m_videorequested = false;
    _RequestRewardedVideo();
    _NotyfyOnAdMeassage(m_typeofads, m_rewardedplacement);
  }

  if (m_showinterstial.exchange(false)) {
    engine::log::info("Interstial Closed");
    if (interstitial) interstitial->destroy();
    _RequestInterstial();
    _NotyfyOnAdMeassage(m_typeofads, kInterstialPlacement);
  }
}

void AdsScript::onDestroy() { releaseAdverts(); }

// Destroying an advert waits for a callback running on the network's thread and detaches the
// rest, so none can touch this object afterwards.
void AdsScript::releaseAdverts() {
  interstitial.reset();
  rewardedAd.reset();
  m_bannerview.reset();
  m_network.reset();
}

void AdsScript::fillIdsFromConfig() {
  if (!m_appid.empty() && !m_bannerid.empty() && !m_interstialid.empty() &&
      !m_rewardedvideoid.empty())
    return;
  const adnet::AdConfigResult loaded = adnet::loadAdConfig();
  if (!loaded.ok()) {
    engine::log::warn(loaded.error);
    return;  // the empty ids stay empty: the network refuses them, adverts stay unready
  }
  const adnet::AdConfig& config = loaded.config;
  if (m_appid.empty()) m_appid = config.applicationId;
  if (m_bannerid.empty()) m_bannerid = config.adUnits.banner;
  if (m_interstialid.empty()) m_interstialid = config.adUnits.interstitial;
  if (m_rewardedvideoid.empty()) m_rewardedvideoid = config.adUnits.rewarded;
}

void AdsScript::initializeNetwork() {
  // Captures nothing: the callback may arrive after this object is gone.
  m_network->initialize(m_appid, [](const adnet::StartupStatus& status) {
    for (const adnet::AdapterStatus& adapter : status.adapters) {
      switch (adapter.state) {
        case adnet::AdapterState::NotReady:
          engine::log::info("Adapter: " + adapter.name + " not ready.");
          break;
        case adnet::AdapterState::Ready:
          engine::log::info("Adapter: " + adapter.name + " is initialized.");
          break;
        default:
          break;
      }
    }
  });
}

// Developer keys answer only with --dev-keys, like every developer key of the game.
void AdsScript::pollDeveloperKeys() {
  if (world().input().devKeyPressed("Y")) _ShowInterstial();
  if (world().input().devKeyPressed("I"))
    world().clock().setTimeScale(world().clock().timeScale() != 1.0f ? 1.0f : 0.0f);
}

// ---- what the game asks ----

bool AdsScript::_CheckRewardedIsReady() {
  if (m_disableads) return false;
  if (rewardedAd && rewardedAd->isLoaded()) {
    engine::log::info("rewarded ready");
    return true;
  }
  _RequestRewardedVideo();
  engine::log::info("rewarded not ready");
  return false;
}

void AdsScript::_ShowRewardedAds(m_adstype m_type) {
  if (_CheckForNoads()) return;
  m_typeofads = m_type;
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
  } else {
    _RequestRewardedVideo();
  }
}

bool AdsScript::_IsInterstialReady() {
  if (_CheckForNoads()) return false;
  if (interstitial && interstitial->isLoaded()) return true;
  _RequestInterstial();
  return false;
}

void AdsScript::_ShowInterstial() {
  if (_CheckForNoads()) return;
  if (!interstitial || !interstitial->isLoaded()) {
    _RequestInterstial();
    return;
  }
  interstitial->show();
}

void AdsScript::_RequestInterstial() {
  if (!m_network) return;
  // Every call starts a fresh load; the advert it replaces is released (and detached).
  interstitial = m_network->createInterstitial(m_interstialid);
  interstitial->setOnLoaded([this] { HandleOnAdLoaded(); });
  interstitial->setOnFailedToLoad([this](const adnet::AdError& e) { HandleOnAdFailedToLoad(e); });
  interstitial->setOnOpening([this] { HandleOnAdOpened(); });
  interstitial->setOnClosed([this] { HandleOnAdClosed(); });
  interstitial->load(adnet::AdRequest{});
}

void AdsScript::_RequestRewardedVideo() {
  if (!m_network) return;
  if (m_videorequested) {
    engine::log::info("AllReady Requested");
    return;
  }
  m_videorequested = true;
  rewardedAd = m_network->createRewarded(m_rewardedvideoid);
  rewardedAd->setOnLoaded([this] { HandleRewardedAdLoaded(); });
  // Listened to only so that a failed load releases the guard (see m_rewardedloadfailed).
  rewardedAd->setOnFailedToLoad([this](const adnet::AdError& e) { HandleRewardedAdFailedToLoad(e); });
  rewardedAd->setOnOpening([this] { HandleRewardedAdOpening(); });
  rewardedAd->setOnFailedToShow([this](const adnet::AdError& e) { HandleRewardedAdFailedToShow(e); });
  rewardedAd->setOnUserEarnedReward([this](const adnet::Reward& r) { HandleUserEarnedReward(r); });
  rewardedAd->setOnClosed([this] { HandleRewardedAdClosed(); });
  rewardedAd->load(adnet::AdRequest{});
}

void AdsScript::_ReqestBanner() {
  if (!m_network) return;
  m_bannerview = m_network->createBanner(m_bannerid, adnet::AdSize::banner(), adnet::AdPosition::Bottom);
  _ShowBanner();
}

void AdsScript::_ShowBanner() {
  engine::log::info("Banner Has been shown");
  if (!m_bannerview) return;
  m_bannerview->load(adnet::AdRequest{});
  m_bannerview->show();
}

void AdsScript::_NotyfyOnAdMeassage(m_adstype m_type, std::string m_placement) {
  if (!e_adsmeassage.hasHandlers()) return;
  engine::log::info(_AdsTypeName(m_type) + "ON EVENRT FIRE " + m_placement);
  e_adsmeassage.raise(m_type, m_placement);
}

void AdsScript::HandleMediationTestSuiteDismissed(const void*, const void*) {
  engine::log::info("HandleMediationTestSuiteDismissed event received");
}

std::string AdsScript::_AdsTypeName(m_adstype m_type) {
  switch (m_type) {
    case m_oncountinue: return "m_oncountinue";
    case m_getcoinsforpowerup: return "m_getcoinsforpowerup";
    case m_home: return "m_home";
    case m_replay: return "m_replay";
  }
  return std::to_string(static_cast<int>(m_type));
}

// ---- network callbacks: flags and log lines only ----

void AdsScript::HandleOnAdLoaded() {}
void AdsScript::HandleOnAdFailedToLoad(const adnet::AdError&) {}
void AdsScript::HandleOnAdOpened() {}

void AdsScript::HandleOnAdClosed() {
  engine::log::info("Interstial Closed");
  m_showinterstial = true;
}

void AdsScript::HandleRewardedAdLoaded() {}

void AdsScript::HandleRewardedAdFailedToLoad(const adnet::AdError&) { m_rewardedloadfailed = true; }

void AdsScript::HandleRewardedAdOpening() { m_adproperwatched = false; }

void AdsScript::HandleRewardedAdFailedToShow(const adnet::AdError&) { m_rewardedshowfailed = true; }

void AdsScript::HandleUserEarnedReward(const adnet::Reward&) {
  m_adproperwatched = true;
  engine::log::info("Rewarded Earn");
}

void AdsScript::HandleRewardedAdClosed() {
  engine::log::info("RewardedVideo Closed");
  m_doyouhavereward = true;
}

}  // namespace game
