#pragma once
// The game's sound effects and the sound switch's effect. Every effect plays on one source
// (m_onceshotlistener): a new effect cuts the one still playing. The looping source
// (m_loopedlistener) plays the background music by its own set-up with the scene (looping,
// started at creation); no operation touches it. The saved volume key sets the one master
// volume: 1 on, 0 off (the music keeps running, silent), any other value changes nothing.
//
// One instance lives from the first scene to the end of the game: the first one registers and
// survives scene loads; a copy brought in by a reloaded scene applies the saved key and
// removes itself at once, before its own sources start (so the music never restarts or
// doubles). Put SoundManager first on its object, and its sources on the same object or below.

#include "engine/audio/sound_source.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class SoundManager : public engine::Script {
 public:
  engine::Ref<engine::SoundSource> m_loopedlistener;   // the music; not touched by code
  engine::Ref<engine::SoundSource> m_onceshotlistener;  // every effect
  engine::SoundRef m_tapclip;            // the character plays its own tap
  engine::SoundRef m_collectstartclip;   // coin taken
  engine::SoundRef m_dieclip;            // death
  engine::SoundRef m_buttonclip;         // button click
  engine::SoundRef m_clocksound;         // one second of the continue countdown
  engine::SoundRef m_backgroundmusic;    // the music clip; not touched by code
  // A second effect source, on the audio's accent lane, for the accents of this build (the
  // hit-stop's impact, a new best), so they sound beside the effect they go with instead of
  // cutting it. The master volume mutes them as everything else.
  engine::Ref<engine::SoundSource> m_accentlistener;
  static engine::Ref<SoundManager> Instance;

  template <class F>
  void fields(F& f) {
    f("m_loopedlistener", m_loopedlistener);
    f("m_onceshotlistener", m_onceshotlistener);
    f("m_tapclip", m_tapclip);
    f("m_collectstartclip", m_collectstartclip);
    f("m_dieclip", m_dieclip);
    f("m_buttonclip", m_buttonclip);
    f("m_clocksound", m_clocksound);
    f("m_backgroundmusic", m_backgroundmusic);
    f("m_accentlistener", m_accentlistener);
  }

  void onCreate() override;

  void _PlayDieMusic();          // a deadly contact
  void _PlayCollectstarMusic();  // a coin taken
  void _PlayUIButtonMusic();     // a button of the screens pressed
  void _CountDownMuisic();       // one second of the continue countdown
  void _CheckIfAudioIsMute();    // applies the saved volume key
  // Plays any clip on the effect source (cutting the effect before it).
  void _PlayClip(const engine::SoundRef& m_clip);
  // Plays a clip on the accent source (cutting only the accent before it).
  void _PlayAccent(const engine::SoundRef& m_clip);
};

}  // namespace game
