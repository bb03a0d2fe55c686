#pragma once
// The player character. A tap on the right half of the screen throws it up and to the right,
// on the left half up and to the left; between taps it slows sideways and falls ever faster.
// It measures the run's distance (the score), dies on obstacles ("enemy") and the bottom edge,
// and picks up coins and the three power-ups (shield, boost, coin magnet) with their timed
// endings. It moves as a dynamic body whose velocity the code sets directly (the templates
// give it gravity scale 0, so only this code moves it). Its timers run on scaled frame time;
// the power-up endings wait in real time, so a pause does not stop them.

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/physics/physics.h"
#include "engine/core/ref.h"
#include "engine/scene/sequence.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"

namespace game {

class PlayerController : public engine::Script {
 public:
  // ---- One frame of the character's own movement, without a world ----
  // What the character's rules do to its motion in one frame, as pure functions: the character
  // runs its taps, falling and tap timer through them, and whatever predicts it (the --autoplay
  // bot, checks that a course can be climbed) calls the same ones, so a tuning change reaches
  // every prediction. Left out: the boost (which takes the movement over), the side walls and
  // contacts (the physics' part) and anything the frame does besides moving.
  struct MotionSettings {  // the player template's four speeds
    float upwardspeed = 0, downwardspeed = 0, sidespeed = 0, smootherspeed = 0;
  };
  // A touch that began this frame, by where it fell: the right or left half of the screen, or
  // exactly on the centre line (a tap that throws nothing). In a paused frame a tap is none.
  enum class Tap { None, Left, Right, Centre };
  struct Motion {
    engine::Vec2 position;  // world units
    engine::Vec2 velocity;  // units per second
    float timer = 0;        // m_timer: frame time since the last tap
    bool startfaling = false, decrese = false, taped = false;  // as the members of these names
  };
  // A frame of no game time: the game is paused (the pause panel, then the resume countdown).
  // A tap then reaches no play: its throw, scaled to nothing, would stop the character dead
  // for the moment play resumes.
  static bool isPausedFrame(float frameTime) { return frameTime <= 0; }
  // A tap's throw: set, not added, scaled by the frame time (side +1 right, -1 left).
  static engine::Vec2 throwVelocity(float side, const MotionSettings& s, float frameTime);
  // One frame of falling: slowing sideways (no stop at zero) and ever faster downward.
  static engine::Vec2 fallVelocity(engine::Vec2 v, const MotionSettings& s, float frameTime);
  // One frame of the character's movement (_Movement, then the tap timer) with the tap this
  // frame brings; the position is untouched (the physics moves the body next frame).
  static Motion moveFrame(Motion m, Tap tap, const MotionSettings& s, float frameTime);
  // A whole frame, as the frame loop runs it: first the physics moves the body by the velocity
  // the last frame left (the character has no gravity and no drag of its own), then moveFrame.
  // From the character's motion() at the end of one frame it gives its motion at the end of
  // the next, side walls and contacts aside. A touch is read the frame after it lands. (The
  // physics steps 1/60 s at a time, so at a frame time that is no whole number of its steps
  // the body's place matches this only on average.)
  static Motion stepMotion(Motion m, Tap tap, const MotionSettings& s, float frameTime);
  MotionSettings motionSettings() const;
  Motion motion() const;  // the character's motion now (its position as the physics left it)

  // Settings (from the player template).
  float m_upwardspeed = 0;    // a tap's upward velocity is this times the frame time
  float m_downwardspeed = 0;  // downward acceleration while falling, units/s²
  float m_sidespeed = 0;      // a tap's sideways velocity is this times the frame time
  float m_smootherspeed = 0;  // sideways deceleration while falling, units/s²
  engine::Ref<engine::Sprite> m_playersprite;  // blinked by the power-up endings
  engine::TemplateRef m_outline;         // ring spawned at the run's first tap
  engine::Ref<engine::SceneObject> m_powerup_3;   // shield visual
  engine::Ref<engine::SceneObject> m_fireeffect;  // boost flame
  engine::Ref<engine::SceneObject> m_trail;       // normal trail, hidden during a boost
  // A faint bubble shown while the character is still untouchable with no other sign of it (a
  // shield's early ending, a boost's blinking end), so the player sees it is still safe.
  engine::Ref<engine::SceneObject> m_safeglow;

  bool m_decrese = false;      // the throw is over: falling and sideways slowing apply
  bool m_inputenable = false;  // taps and per-frame movement run only while set
  bool m_touchcontrol = false; // touch input is read only while set
  bool m_startfaling = false;  // set by a tap; _DecreaseSpeed acts only while set
  bool m_boostpowerup = false;
  bool m_powerup = false;      // while set the power-up timer does not count
  float m_distance = 0;        // whole units from the start point: the score
  engine::Ref<engine::SoundSource> m_tapsource;
  float m_screencenter = 0;    // pixels
  float m_timer = 0;           // frame time since the last tap
  float m_poweruptimer = 1000; // tapping time left until the next power-up request
  engine::Ref<engine::Body> m_rb;
  bool m_taped = false;
  engine::Vec3 m_tempvelocity;
  engine::Vec3 m_countedforce;
  engine::Vec2 m_startposition;
  bool m_deactivatecolider = false;  // obstacle collisions are ignored while set
  engine::Ref<engine::ui::Label> m_distancetext;
  float m_t = 0;  // accumulated boost time over the character's whole life
  static engine::Ref<PlayerController> Instance;
  bool m_shiedlstopprocess = false;  // an early shield ending is running

  // Declared and never used by any script.
  bool m_shildpowerup = false;
  float m_lastdistance = 0;
  float m_poweruprandomtime = 0;
  bool m_firsttap = false;
  engine::Vec3 m_temppos;
  engine::Vec3 m_velocity;
  engine::Ref<engine::SceneObject> m_maincam;
  engine::Vec3 m_v;
  bool m_instruction = false;
  bool m_runnng = false;

  // Movement (called by the per-frame step and the tutorial).
  void _Movement();
  void _Left();
  void _Right();
  void _DecreaseSpeed();
  void _DistanceCalculator();
  void _GenrateOutlineOnTap();
  void _InstaructionJump(bool m_left);
  void _StartGameAfterInstruction();
  engine::Sequence _StopGame();

  // Power-ups.
  void _Powerupgenrator();
  void _BoostPowerUpMove();
  engine::Sequence _StopBoostPowerUp();
  engine::Sequence _StopMagnetPowerUp();
  engine::Sequence _StopShield();
  engine::Sequence _StopShieldImediatly();

  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void onFrame() override;
  void onCollision(const engine::Contact& collision) override;
  void onTrigger(engine::Collider& other) override;

  template <class F>
  void fields(F& f) {
    f("m_upwardspeed", m_upwardspeed);
    f("m_downwardspeed", m_downwardspeed);
    f("m_sidespeed", m_sidespeed);
    f("m_smootherspeed", m_smootherspeed);
    f("m_playersprite", m_playersprite);
    f("m_outline", m_outline);
    f("m_powerup_3", m_powerup_3);
    f("m_fireeffect", m_fireeffect);
    f("m_trail", m_trail);
    f("m_safeglow", m_safeglow);
    f("m_inputenable", m_inputenable);
    f("m_touchcontrol", m_touchcontrol);
    f("m_powerup", m_powerup);
  }

 private:
  engine::Body* body() const;
  engine::Collider* ownCollider() const;
  void setVelocity(engine::Vec2 v);
  engine::Vec2 velocity() const;
  void setColliderTrigger(bool trigger);
  void stopCharacter();
  void throwSideways(float side);  // _Right (+1) and _Left (-1)
  // The two halves of moveFrame, in the order the frame runs them: the movement of _Movement
  // (a tap's flags and throw, then the falling), and the tap timer of the frame's last step.
  static Motion moveStep(Motion m, Tap tap, const MotionSettings& s, float frameTime);
  // moveStep's own steps, which _Movement runs through the operations of their names: a touch
  // that began (its flags), the throw of _Right and _Left, and the falling of _DecreaseSpeed.
  static Motion tapBegins(Motion m);
  static Motion throwStep(Motion m, float side, const MotionSettings& s, float frameTime);
  static Motion decreaseStep(Motion m, const MotionSettings& s, float frameTime);
  static Motion tapTimerStep(Motion m, float frameTime);
  void applyMotion(const Motion& m);  // flags and timer; the velocity when it changed
  void toggleBoostForTesting();
  // One blink step of the power-up endings: fade to 0.5 on even, 1 on odd steps.
  void fadeSprite(float alpha, float seconds);
  void takeCharge(const std::string& key);
};

}  // namespace game
