// The shipped scenes as data: every reference a manager needs is set, every button binding
// names a real operation, buttons are big enough for a thumb and named once, and the names
// the README and the autoplay bot use are there.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/auto_menus.h"
#include "engine/core/assets.h"
#include "engine/ui/ui_rect.h"
#include "game/core/Borderdetecor.h"
#include "game/core/CameraController.h"
#include "game/level/Levelmanager.h"
#include "game/ui/ScreenButton.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

// Tells at compile time whether a field type is an engine::Ref. This general form answers no; the
// specialisation below answers yes for a Ref to any type.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};

// Visits a component's fields and writes down each reference left empty, by field.
struct EmptyReferences {
  // Field names in visiting order; an entry of a list carries its index, as in "m_x[1]".
  std::vector<std::string> found;
  // Called by a component's fields() once per field, whatever its type. A single Ref and a
  // container of Refs are checked; other types compile to nothing, so numbers and strings pass
  // through unnoticed.
  template <class V>
  void operator()(const char* name, V& value) {
    if constexpr (IsRef<V>::value) {
      if (!value) found.emplace_back(name);
    } else if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
      // Nested rather than joined to the test above, because value_type may be named only once it
      // is known to exist.
      if constexpr (IsRef<typename V::value_type>::value) {
        // A list of three with the second one empty adds just "name[1]". A list with no entries
        // adds nothing, so this visitor can't tell that a list is too short.
        for (size_t i = 0; i < value.size(); ++i)
          if (!value[i]) found.push_back(std::string(name) + "[" + std::to_string(i) + "]");
      }
    }
  }
};

// Depth first, each parent ahead of its children; appends to out without clearing it, so several
// roots can share one list.
void allObjects(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
  out.push_back(&o);
  for (engine::SceneObject* c : o.children()) allObjects(*c, out);
}

// References a scene may leave empty: optional ones, and those of screens the scene has not.
bool mayBeEmpty(const std::string& scene, const std::string& type, const std::string& field) {
  // Keys are "Type.field" and are compared whole. An indexed name such as "m_x[0]" matches none of
  // them, so an empty list entry is always reported.
  static const std::set<std::string> optional = {"UiManager.m_storebutton", "UiManager.m_characterbutton",
                                                 "UiManager.m_levelimage", "UiManager.m_curruntpaleyrskin",
                                                 "CameraController.m_player"};  // set at each run start
  static const std::set<std::string> levelsOnly = {"UiManager.m_levelmenupanel", "UiManager.m_levelwon",
                                                   "UiManager.m_levelfailed"};
  static const std::set<std::string> mainOnly = {
      "UiManager.m_mainmenu",     "UiManager.m_gameoverpanel", "UiManager.m_StorePage",
      "UiManager.m_characterpanel", "UiManager.m_levelmode",   "UiManager.m_endlessmode",
      "UiManager.m_endlessimage", "UiManager.m_taptostart",    "UiManager.m_taptostartonreplay"};
  const std::string key = type + "." + field;
  if (optional.count(key)) return true;
  // Any scene but "Main" counts as a level scene. An empty UiManager.m_levelwon is thus accepted
  // in "Main" and reported in "Levels".
  return scene == "Main" ? levelsOnly.count(key) > 0 : mainOnly.count(key) > 0;
}

class ScreenScenesTest : public ScreensTest {
 protected:
  // Walks the world as it is at the call, so call it after load() and don't keep the pointers over
  // the next load.
  std::vector<engine::SceneObject*> objects() {
    std::vector<engine::SceneObject*> out;
    for (engine::SceneObject* r : world().roots()) allObjects(*r, out);
    return out;
  }
  // The type text must be the name used in the keys of mayBeEmpty: it is not derived from T, and a
  // mismatch would report the optional fields too.
  template <class T>
  void check(const std::string& scene, const char* type, engine::SceneObject& o, std::vector<std::string>& missing) {
    for (auto& c : o.components()) {
      auto* t = dynamic_cast<T*>(c.get());
      if (!t) continue;
      // A fresh visitor for each component, so one component's empty fields are not reported again
      // under the next.
      EmptyReferences visitor;
      t->fields(visitor);
      for (const std::string& field : visitor.found)
        if (!mayBeEmpty(scene, type, field)) missing.push_back(o.path() + ": " + type + "." + field);
    }
  }
};

TEST_F(ScreenScenesTest, EveryReferenceAManagerNeedsIsSet) {
  for (const char* scene : {"Main", "Levels"}) {
    SCOPED_TRACE(scene);
    // Capturing starts before the load, so that complaints logged while the scene is being built
    // are caught as well.
    engine::log::startCapture();
    load(scene);
    std::vector<std::string> missing;
    for (engine::SceneObject* o : objects()) {
      check<game::UiManager>(scene, "UiManager", *o, missing);
      check<game::Levelmanager>(scene, "Levelmanager", *o, missing);
      check<game::CameraController>(scene, "CameraController", *o, missing);
      check<game::Borderdetecor>(scene, "Borderdetecor", *o, missing);
      check<game::ScreenButton>(scene, "ScreenButton", *o, missing);
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    // The manager's own list is checked beside the field walk above: the two are worked out
    // separately and both must come out empty.
    EXPECT_TRUE(ui()._MissingReferences().empty()) << ::testing::PrintToString(ui()._MissingReferences());
    // A few frames run first, so that messages from the first updates are among the lines
    // searched.
    tw.step(3);
    for (const std::string& line : engine::log::captured()) {
      EXPECT_EQ(line.find("is not set"), std::string::npos) << line;
      EXPECT_EQ(line.find("ScreenButton"), std::string::npos) << line;
    }
  }
}

// The check itself: a scene without one of them is reported by object and field.
TEST_F(ScreenScenesTest, AnEmptyReferenceIsReportedByObjectAndField) {
  engine::log::startCapture();
  engine::SceneObject* o = world().createObject("Screens");
  auto* u = o->add<game::UiManager>();
  // Adding the component is enough to log the message. No scene has been loaded here, hence the
  // empty scene name in it.
  EXPECT_TRUE(engine::log::contains("UiManager `Screens` in scene \"\": field `m_pause` is not set"));
  const std::vector<std::string> missing = u->_MissingReferences();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "m_levelwon"), missing.end()) << "a level scene's";
  EXPECT_NE(std::find(missing.begin(), missing.end(), "m_distancetext (needs one label)"), missing.end());
  // The list is worked out at each call from m_endless: once it is set, m_mainmenu is demanded and
  // m_levelwon no longer is.
  u->m_endless = true;
  const std::vector<std::string> menu = u->_MissingReferences();
  EXPECT_NE(std::find(menu.begin(), menu.end(), "m_mainmenu"), menu.end()) << "the menu scene's";
  EXPECT_EQ(std::find(menu.begin(), menu.end(), "m_levelwon"), menu.end());
}

TEST_F(ScreenScenesTest, ButtonBindingsNameRealOperations) {
  std::string error;
  // _Restart and _GoHome are accepted both with a number and with no argument.
  for (const auto& [call, arg] : std::vector<std::pair<std::string, std::string>>{
           {"_LoadLevels", ""}, {"_GameModeSelectionButton", "levels"}, {"_Restart", ""}, {"_Restart", "1"},
           {"_GoHome", ""}, {"_GoHome", "0"}, {"_RestaretLevel", ""}, {"_BackFromStore", ""},
           {"_BackFromChracterSkins", ""}, {"_OnReplayStartGame", ""}, {"_ShowMediationTestSuite", ""}}) {
    EXPECT_TRUE(game::ScreenButton::_Resolve(call, arg, error)) << call << " " << arg << ": " << error;
  }
  // Refused for the call or for its argument: _GoHome takes "0" but not "one", and _LoadLevels
  // takes no "x".
  const std::pair<std::string, std::string> bad[] = {
      {"_StartGame", ""}, {"_GoHome", "one"}, {"_LoadLevels", "x"}, {"", ""}, {"_Pausegame", ""}};
  for (const auto& [call, arg] : bad) {
    // Cleared each time, or the message of an earlier case could satisfy the search below.
    error.clear();
    EXPECT_FALSE(game::ScreenButton::_Resolve(call, arg, error)) << call;
    EXPECT_NE(error.find("field `m_"), std::string::npos) << error;
  }
}

// Every button: at least 120 reference units high, its name used once in its scene (so
// `press NAME` is never ambiguous), and named in the README's list.
TEST_F(ScreenScenesTest, ButtonsAreThumbSizedUniquelyNamedAndListedInTheReadme) {
  std::ifstream readmeFile(engine::assets::root() + "/../README.md");
  std::stringstream readme;
  readme << readmeFile.rdbuf();
  // A file that can't be opened reads as empty text; stopping here gives one clear failure instead
  // of one for each button.
  ASSERT_FALSE(readme.str().empty());
  tw.platform().setScreenSize({1080, 1920});  // one pixel a reference unit
  std::set<std::string> everywhere;
  for (const char* scene : {"Main", "Levels"}) {
    SCOPED_TRACE(scene);
    load(scene);
    tw.step();
    // Starts anew for each scene, so both scenes may have a button of the same name, while
    // everywhere gathers the names of the two.
    std::set<std::string> names;
    for (engine::SceneObject* o : objects()) {
      if (!o->find<engine::ui::Button>()) continue;
      EXPECT_TRUE(names.insert(o->name()).second) << "two buttons named " << o->name();
      everywhere.insert(o->name());
      const auto* rect = o->find<engine::ui::UiRect>();
      ASSERT_NE(rect, nullptr) << o->path();
      EXPECT_GE(rect->rect().h, 120) << o->path();
      // The backticks are part of the search, so a longer name that merely contains this one does
      // not count.
      EXPECT_NE(readme.str().find("`" + o->name() + "`"), std::string::npos) << o->name() << " is not in the README";
    }
  }
  // Checked after both scenes, since a button the bot presses need only be in one of them.
  for (const std::string& name : app::AutoMenus::buttonNames())
    EXPECT_TRUE(everywhere.count(name)) << "the bot presses " << name << ", which no scene has";
}

}  // namespace
}  // namespace screens_test
