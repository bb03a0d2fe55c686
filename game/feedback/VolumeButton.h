#pragma once
// The sound switch. At its first frame it shows the saved state (m_on while the sound is on,
// m_off while it is off; another saved value shows neither change). A press flips the saved
// volume key, writes it to disk at once and has the sound manager apply it. The press is bound
// by putting this component beside a Button: it adds itself as the Button's listener.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class VolumeButton : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_off;  // shown while the sound is off
  engine::Ref<engine::SceneObject> m_on;   // shown while the sound is on
  engine::SpriteRef m_volumeon;            // the faces' art, not used by code
  engine::SpriteRef m_volumeoff;

  template <class F>
  void fields(F& f) {
    f("m_off", m_off);
    f("m_on", m_on);
    f("m_volumeon", m_volumeon);
    f("m_volumeoff", m_volumeoff);
  }

  void onCreate() override;  // binds the press to the Button on this object
  void onStart() override;   // shows the saved state

  void _OnPressVolumeButto();

 private:
  void showFaces(bool soundOn);
};

}  // namespace game
