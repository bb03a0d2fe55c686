#pragma once
// The game's one gateway to the advertising network: it loads and shows the interstitial and
// the rewarded video (and, if a scene asks, a banner), answers whether they are ready, and
// tells the game how a shown advert ended through the static event e_adsmeassage.
//
// Threads: the network's callbacks may run on its own thread. They only set the atomic flags
// below (and write log lines); every network call, every reload and every e_adsmeassage raise
// happens on the main thread, in the per-frame check (update), so listeners always run on the
// main thread, in the first frame after the advert closed.
//
// One instance lives for the whole app: the first one registers in Instance and survives scene
// loads; a copy brought in by a reloaded scene removes itself at creation and does nothing else.
//
// Settings (scene fields): the application id and the three ad-unit ids; left empty, each takes
// its value from assets/ads.json, read once before the first frame. `--no-ads` forces
// m_disableads on (see _ForceNoAds).

#include <atomic>
#include <memory>
#include <string>

#include "adnet/ad_types.h"
#include "adnet/banner_view.h"
#include "adnet/interstitial_ad.h"
#include "adnet/rewarded_ad.h"
#include "engine/core/event.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace adnet {
class AdNetwork;
}

namespace game {

class AdsScript : public engine::Script {
 public:
  // The kind of result a finished advert reports.
  enum m_adstype : int {
    m_oncountinue = 0,         // rewarded video after death: a proper watch continues the run
    m_getcoinsforpowerup = 1,  // rewarded video in the power-up store: a proper watch gives coins
    m_home = 2,                // interstitial on the way to the menu: its close loads the menu
    m_replay = 3,              // interstitial on restart: its close reloads the scene
  };
  // Listeners take (kind, placement): the placement is m_rewardedplacement for a rewarded
  // video and "Interstial" for an interstitial.
  using _Eventwithmeassage = engine::Event<m_adstype, std::string>;

  // Placement passed with every rewarded-video result; listeners compare against it.
  std::string m_rewardedplacement = "rewardedVideo";

  static engine::Ref<AdsScript> Instance;
  // Raised once per finished advert, on the main thread. Subscribe when enabled, unsubscribe
  // when disabled.
  static _Eventwithmeassage e_adsmeassage;

  // Set by the rewarded video's opening (false) and earned-reward (true) callbacks; read by
  // listeners after the reward hand-off to learn whether the video was watched properly.
  std::atomic<bool> m_adproperwatched{false};
  // Developer setting: true switches every advert off (no network call, every query false,
  // every show ignored, no event).
  bool m_disableads = false;
  // The kind the next result is reported with: set by _ShowRewardedAds, and by the screens
  // directly before they show an interstitial.
  m_adstype m_typeofads = m_oncountinue;
  // Rewarded videos that failed to show, counted on the main thread by the per-frame check.
  // A failed show raises no result, so a screen waiting for one watches this count instead.
  int m_rewardedshowfailures = 0;

  // The command line's --no-ads: every AdsScript created afterwards has m_disableads on.
  static void _ForceNoAds(bool off);

  template <class F>
  void fields(F& f) {
    f("m_rewardedplacement", m_rewardedplacement);
    f("m_disableads", m_disableads);
    f("m_appid", m_appid);
    f("m_bannerid", m_bannerid);
    f("m_interstialid", m_interstialid);
    f("m_rewardedvideoid", m_rewardedvideoid);
  }

  ~AdsScript() override;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // --- What the game asks (main thread, through Instance).
  bool _CheckRewardedIsReady();
  void _ShowRewardedAds(m_adstype m_type);
  bool _IsInterstialReady();
  void _ShowInterstial();
  void _RequestInterstial();
  void _RequestRewardedVideo();
  void _ReqestBanner();
  void _ShowBanner();
  bool _CheckForNoads() const { return m_disableads; }
  static void _NotyfyOnAdMeassage(m_adstype m_type, std::string m_placement);
  // Nothing attaches it to a network event; kept for the mediation test suite.
  void HandleMediationTestSuiteDismissed(const void* sender, const void* args);

  // --- Network callbacks (any thread): they only set flags and log.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const adnet::AdError& error);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const adnet::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const adnet::AdError& error);
  void HandleUserEarnedReward(const adnet::Reward& reward);
  void HandleRewardedAdClosed();

  // The kind's enumerator name as the log writes it ("m_oncountinue").
  static std::string _AdsTypeName(m_adstype m_type);

 private:
  void fillIdsFromConfig();
  void initializeNetwork();
  void pollDeveloperKeys();
  void releaseAdverts();

  // Account settings (scene fields; empty = from assets/ads.json).
  std::string m_appid;
  std::string m_bannerid;
  std::string m_interstialid;
  std::string m_rewardedvideoid;

  std::shared_ptr<adnet::AdNetwork> m_network;  // empty while adverts are off
  std::unique_ptr<adnet::BannerView> m_bannerview;
  std::unique_ptr<adnet::InterstitialAd> interstitial;
  std::unique_ptr<adnet::RewardedAd> rewardedAd;

  // Set by callbacks, consumed on the main thread by the per-frame check.
  std::atomic<bool> m_doyouhavereward{false};
  std::atomic<bool> m_showinterstial{false};
  // The rewarded video failed to load: the next per-frame check clears m_videorequested, so
  // the next readiness query requests again (one network hiccup must not end rewarded videos
  // for the rest of the app's life).
  std::atomic<bool> m_rewardedloadfailed{false};
  // The rewarded video failed to show: the next per-frame check clears m_videorequested (the
  // shown advert is spent, so the next readiness query must request a fresh one) and counts it.
  std::atomic<bool> m_rewardedshowfailed{false};
  // A rewarded video has been requested and not yet shown and closed (or failed to load or
  // to show).
  // Main thread only: callbacks never touch it.
  bool m_videorequested = false;
};

}  // namespace game
