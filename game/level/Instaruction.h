#pragma once
// The first-run tutorial, in the in-play overlay of both scenes, so that the first game
// played, in either mode, teaches the taps: one big tap button at a time, right and left in
// turn; each press throws the character to that side, where it freezes in the air. The next
// button shows 1 s (real time) after a press. After the fourth press the ready panel shows its
// own content for 1 s, then "3" and "2" for 1 s each; then, with "1" on show, the character is
// handed over to normal play and the tutorial's end is saved (the key's presence is what
// counts); the "1" stays up kLastCountSeconds more, so it can be read, and the tutorial goes.
// With the key present at creation the tutorial removes itself at once. Every wait is real
// time, so a pause does not hold the countdown. Leaving the scene midway saves nothing.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"

namespace game {

class Instaruction : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_lefttapbutton;   // a press calls _LeftTap
  engine::Ref<engine::SceneObject> m_righttapbutton;  // a press calls _RightTap
  engine::Ref<engine::SceneObject> m_allset;  // the ready panel; its label shows the countdown
  int a = 0;  // presses so far in this scene

  // How long the last count, "1", stays on screen after play has begun (real time).
  static constexpr float kLastCountSeconds = 0.6f;

  void onCreate() override;

  void _RightTap();
  void _LeftTap();
  engine::Sequence _ChangeButton(engine::Ref<engine::SceneObject> m_toactive,
                                 engine::Ref<engine::SceneObject> m_tofalse);

  template <class F>
  void fields(F& f) {
    f("m_lefttapbutton", m_lefttapbutton);
    f("m_righttapbutton", m_righttapbutton);
    f("m_allset", m_allset);
  }

 private:
  void bindButton(engine::SceneObject* button, void (Instaruction::*press)());
  void showCountdown(const char* digit);
};

}  // namespace game
