#pragma once
// The best single endless run, kept beside the total of run distances (which stays as it is:
// saved files rely on it). A death in an endless run that beats the best saves it at once.
//
// As a script on the game over panel it fills the panel's best label when the panel shows
// and, when the run beat the best it started with, shows "NEW BEST!" with a short
// celebration: the badge pops in, its sparkles fly out, and the new-best sound plays.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/ui/label.h"

namespace engine {
class Prefs;
}

namespace game {

class BestScore : public engine::Script {
 public:
  engine::Ref<engine::ui::Label> m_besttext;   // "BEST 042"
  engine::Ref<engine::SceneObject> m_newbest;  // the "NEW BEST!" badge; its children sparkle
  engine::SoundRef m_newbestclip;

  template <class F>
  void fields(F& f) {
    f("m_besttext", m_besttext);
    f("m_newbest", m_newbest);
    f("m_newbestclip", m_newbestclip);
  }

  // The best single run saved so far (0 when none).
  static int _Best(const engine::Prefs& prefs);
  // A run's distance at a death: saved as the best, and written to storage at once, when it
  // beats the best. True when it did.
  static bool _RecordRun(engine::Prefs& prefs, int distance);
  // "D3", as every score label of the game: at least three digits.
  static std::string _ThreeDigits(int value);

  void onCreate() override;  // remembers where the sparkles sit
  void onEnable() override;  // the panel shows: the best, and the celebration when it is new

 private:
  void celebrate();
  std::vector<engine::Vec2> m_sparkleplaces;  // UiRect positions of the badge's sparkles
};

}  // namespace game
