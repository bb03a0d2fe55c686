// Scenes and templates from JSON: fields, references, and errors that name file and field.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/test_world.h"

using engine::SceneObject;
using engine::Ref;
using nlohmann::json;
using testing_support::TestWorld;

namespace {

struct Mover : engine::Script {
  float m_speed = 0;
  int m_count = 0;
  bool m_on = false;
  std::string m_label;
  engine::Vec3 m_offset;
  engine::Color m_tint;
  std::vector<int> m_list;
  Ref<SceneObject> m_target;
  engine::TemplateRef m_spawn;
  bool awoke = false;
  template <class F>
  void fields(F& f) {
    f("m_speed", m_speed);
    f("m_count", m_count);
    f("m_on", m_on);
    f("m_label", m_label);
    f("m_offset", m_offset);
    f("m_tint", m_tint);
    f("m_list", m_list);
    f("m_target", m_target);
    f("m_spawn", m_spawn);
  }
  void onCreate() override { awoke = true; }
};

struct Follower : engine::Script {
  Ref<Mover> m_mover;
  template <class F>
  void fields(F& f) {
    f("m_mover", m_mover);
  }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.world().registry().add<Mover>("Mover");
    tw.world().registry().add<Follower>("Follower");
    tw.world().templates().clear();
  }
  // Loads a scene from JSON; returns the error ("" on success).
  std::string load(const json& scene) {
    engine::SceneLoader loader(tw.world());
    auto staged = loader.loadSceneJson(scene, "assets/scenes/Test.json");
    if (!staged) return loader.error();
    tw.world().adopt(std::move(*staged));
    return "";
  }
  TestWorld tw;
};

TEST_F(SceneLoaderTest, FieldsAndReferencesAreSet) {
  auto tmpl = tw.world().templates().make("bullet", json{{"name", "Bullet"}});
  ASSERT_TRUE(tmpl);
  const std::string err = load(json::parse(R"({"objects": [
    {"name": "Hub", "position": [1, 2], "components": [
      {"type": "Mover", "m_speed": 2.5, "m_count": 3, "m_on": true, "m_label": "hi",
       "m_offset": [1, 2, 3], "m_tint": "#ff000080", "m_list": [1, 2],
       "m_target": "Hub/Child", "m_spawn": "bullet"}],
     "children": [{"name": "Child", "components": [{"type": "Follower", "m_mover": "Hub"}]}]}
  ]})"));
  ASSERT_EQ(err, "");
  SceneObject* hub = tw.world().findObject("Hub");
  ASSERT_TRUE(hub);
  auto* m = hub->find<Mover>();
  EXPECT_TRUE(m->awoke);
  EXPECT_FLOAT_EQ(m->m_speed, 2.5f);
  EXPECT_EQ(m->m_count, 3);
  EXPECT_TRUE(m->m_on);
  EXPECT_EQ(m->m_label, "hi");
  EXPECT_EQ(m->m_offset, (engine::Vec3{1, 2, 3}));
  EXPECT_NEAR(m->m_tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(m->m_list, (std::vector<int>{1, 2}));
  EXPECT_EQ(m->m_target.get(), hub->findChild("Child"));
  EXPECT_EQ(m->m_spawn.tmpl, tmpl);
  EXPECT_EQ(hub->findChild("Child")->find<Follower>()->m_mover.get(), m);
  EXPECT_FLOAT_EQ(hub->localPosition().y, 2);
}

TEST_F(SceneLoaderTest, BadDataNamesFileObjectAndFieldAndLoadsNothing) {
  struct Case {
    const char* scene;
    const char* expected;  // a part of the message
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "m_on": "yes"}]}]})",
       "assets/scenes/Test.json: object `A`: component `Mover`: field `m_on`: expected true or false, got \"yes\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "m_nope": 1}]}]})",
       "field `m_nope`"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "component `Nope`: unknown component type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "m_target": "B"}]}]})",
       "field `m_target`: no object at path `B`"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "m_count": 1.5}]}]})",
       "field `m_count`: expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "m_spawn": "missing"}]}]})",
       "template `missing` cannot be used: assets/templates/missing.json: cannot open the file"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "object `A`: unknown key `colour`"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Follower", "m_mover": "A"}]}]})",
       "field `m_mover`: object `A` has no component of the needed type"},
  };
  for (const Case& c : cases) {
    const std::string err = load(json::parse(c.scene));
    EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
    EXPECT_EQ(tw.world().objectCount(), 0u) << c.scene;
  }
}

// A hostile file cannot take the loader (or what walks the tree later) down: nesting deeper
// than the limit, through children or through template instances, and more objects than the
// limit fail with one message naming the file, and nothing reaches the world.
TEST_F(SceneLoaderTest, NestingAndObjectCountsAreLimitedWithAMessageNamingTheFile) {
  auto nested = [](int levels) {
    json inner = {{"name", "Leaf"}};
    for (int i = 0; i < levels; ++i) inner = json{{"name", "L"}, {"children", json::array({std::move(inner)})}};
    return json{{"objects", json::array({std::move(inner)})}};
  };
  EXPECT_EQ(load(nested(engine::kMaxDepth - 1)), "");
  EXPECT_EQ(tw.world().objectCount(), static_cast<size_t>(engine::kMaxDepth));
  tw.world().clear();
  for (int levels : {engine::kMaxDepth, 20000}) {
    const std::string err = load(nested(levels));
    EXPECT_NE(err.find("assets/scenes/Test.json: object `L/L/"), std::string::npos) << err;
    EXPECT_NE(err.find("nested deeper than " + std::to_string(engine::kMaxDepth) + " levels"), std::string::npos)
        << err;
    EXPECT_LT(err.size(), 400u) << "a short message, however deep the file";
    EXPECT_EQ(tw.world().objectCount(), 0u);
  }

  // The same from a template file of 20,000 nested children.
  {
    const std::string root = ::testing::TempDir() + "deep_assets";
    std::filesystem::create_directories(root + "/templates");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += R"({"name": "L", "children": [)";
    text += R"({"name": "Leaf"})";
    for (int i = 0; i < 20000; ++i) text += "]}";
    {
      std::ofstream out(root + "/templates/deep.json");
      out << text;
    }
    engine::assets::setRoot(root);
    std::string fileErr;
    EXPECT_FALSE(tw.world().templates().load("deep", &fileErr));
    engine::assets::setRoot(UPDRAFT_SOURCE_ASSETS);
    std::filesystem::remove_all(root);
    EXPECT_NE(fileErr.find("assets/templates/deep.json: object `deep/L/L/"), std::string::npos) << fileErr;
    EXPECT_NE(fileErr.find("nested deeper than"), std::string::npos) << fileErr;
  }

  // Templates that each hold an instance of the next: the chain counts as nesting too.
  const int chain = engine::kMaxDepth + 5;
  ASSERT_TRUE(tw.world().templates().make("link_" + std::to_string(chain), json{{"name", "End"}}));
  std::string err;
  for (int i = chain - 1; i >= 0; --i) {
    const json t = {{"name", "Link"}, {"children", json::array({json{{"template", "link_" + std::to_string(i + 1)}}})}};
    if (!tw.world().templates().make("link_" + std::to_string(i), t, &err)) break;
  }
  EXPECT_NE(err.find("template `link_"), std::string::npos) << err;
  EXPECT_NE(err.find("nested deeper than"), std::string::npos) << err;

  // Few levels, many objects: a template of 400 children, 300 times over.
  json many = json{{"name", "Many"}, {"children", json::array()}};
  for (int i = 0; i < 400; ++i) many["children"].push_back(json{{"name", "C"}});
  ASSERT_TRUE(tw.world().templates().make("many", many));
  json scene = {{"objects", json::array()}};
  for (int i = 0; i < 300; ++i) scene["objects"].push_back(json{{"template", "many"}});
  err = load(scene);
  EXPECT_NE(err.find("assets/scenes/Test.json: more than " + std::to_string(engine::kMaxObjects) + " objects"),
            std::string::npos)
      << err;
  EXPECT_EQ(tw.world().objectCount(), 0u);
}

// An assets folder of the test's own files, in place for as long as it lives.
class TempAssets {
 public:
  TempAssets() {
    std::string dir = ::testing::TempDir() + "loader_assets_XXXXXX";
    if (!mkdtemp(dir.data())) ADD_FAILURE() << "no temporary folder";
    root_ = dir;
    for (const char* sub : {"templates", "scenes", "sprites", "sounds"}) std::filesystem::create_directories(root_ + "/" + sub);
    engine::assets::setRoot(root_);
  }
  ~TempAssets() {
    engine::assets::setRoot(UPDRAFT_SOURCE_ASSETS);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream out(root_ + "/" + relative);
    out << text;
  }

 private:
  std::string root_;
};

// A chain of template files, each naming the next (as a child, or in a field, which loads it
// as the data is read), is one load: its depth is counted across the files, so no chain can
// take the stack down, and the one short line names the file where the chain passes the limit.
TEST_F(SceneLoaderTest, AChainOfTemplateFilesIsLimitedAsOneLoadAndToldByTheFileWhereItPassesTheLimit) {
  struct Case {
    const char* name;
    std::string (*link)(int next);  // the template file that names link_<next>
    int levelsPerLink;              // objects built per link down the chain
  };
  const Case cases[] = {
      {"children", [](int next) { return R"({"name": "L", "children": [{"template": "link_)" + std::to_string(next) + "\"}]}"; },
       2},
      {"fields",
       [](int next) { return R"({"name": "L", "components": [{"type": "Mover", "m_spawn": "link_)" + std::to_string(next) + "\"}]}"; },
       1},
  };
  constexpr int kLinks = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempAssets assets;
    tw.world().templates().clear();
    for (int i = 0; i < kLinks; ++i) assets.write("templates/link_" + std::to_string(i) + ".json", c.link(i + 1));
    assets.write("templates/link_" + std::to_string(kLinks) + ".json", R"({"name": "End"})");
    std::string err;
    EXPECT_FALSE(tw.world().templates().load("link_0", &err));
    // link_k's root is built at level levelsPerLink * k + 1: the first past the limit is where it fails.
    const std::string passing = "link_" + std::to_string(engine::kMaxDepth / c.levelsPerLink);
    EXPECT_EQ(err.rfind("assets/templates/link_0.json: object `link_0", 0), 0u) << err;
    EXPECT_NE(err.find("template `link_1` cannot be used: assets/templates/" + passing + ".json: object `" + passing +
                       "`: nested deeper than " + std::to_string(engine::kMaxDepth) + " levels"),
              std::string::npos)
        << err;
    EXPECT_LT(err.size(), 400u) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
    // A short chain still loads, from the top of it.
    EXPECT_TRUE(tw.world().templates().load("link_" + std::to_string(kLinks - 10), &err)) << err;
  }
}

// Names from data of any length: a name too long for a file is a bad value naming the file and
// the field (no exception of the file system's gets out), and every name a message quotes is
// cut to a readable length.
TEST_F(SceneLoaderTest, ANameOfAnyLengthIsABadValueQuotedShortly) {
  const std::string longName(300, 's');
  const std::string huge(10 << 20, 'n');
  auto one = [](json object) {
    json scene = {{"objects", json::array()}};
    scene["objects"].push_back(std::move(object));
    return scene;
  };
  auto withComponent = [&](json component) {
    return one(json{{"name", "A"}, {"components", json::array({std::move(component)})}});
  };
  const struct {
    const char* name;
    json scene;
    std::string expected;  // a part of the message
  } cases[] = {
      {"a 300-character sprite name", withComponent({{"type", "Sprite"}, {"sprite", longName}}),
       "object `A`: component `Sprite`: field `sprite`: no sprite `sss"},
      {"a 300-character sound name", withComponent({{"type", "SoundSource"}, {"clip", longName}}),
       "field `clip`: no sound `sss"},
      {"a 10 MB sprite name", withComponent({{"type", "Sprite"}, {"sprite", huge}}), "no sprite `nnn"},
      {"a 10 MB type name", withComponent({{"type", huge}}), "(10485760 bytes)`: unknown component type"},
      {"a 10 MB field name", withComponent({{"type", "Mover"}, {huge, 1}}), "unknown field `nnn"},
      {"a 10 MB reference", withComponent({{"type", "Mover"}, {"m_target", huge}}), "no object at path `nnn"},
      {"a 10 MB template name", one({{"template", huge}}), "cannot be used: assets/templates/nnn"},
      {"a 10 MB key", one({{"name", "A"}, {huge, 1}}), "object `A`: unknown key `nnn"},
      {"a 10 MB object name", one({{"name", huge}, {"colour", 1}}), "(10485760 bytes)`: unknown key `colour`"},
      {"a 10 MB child's name", one({{"name", "A"}, {"children", json::array({json{{"name", huge}, {"colour", 1}}})}}),
       "object `A/nnn"},
      // Control characters are quoted as escapes: a name never breaks a message into lines.
      {"a key with a line break", one({{"name", "A"}, {"compo\nnents", 1}}), "object `A`: unknown key `compo\\nnents`"},
      {"a type name with a tab and an escape", withComponent({{"type", "Spr\tite\x1b[2J"}}),
       "`Spr\\tite\\x1b[2J`: unknown component type"},
      {"a scene's own key with a line break", json{{"objects", json::array()}, {"ob\njects", 1}},
       "unknown key `ob\\njects`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    ASSERT_NO_THROW(err = load(c.scene));
    EXPECT_NE(err.find(c.expected), std::string::npos) << err.substr(0, 400);
    EXPECT_LT(err.size(), 400u) << err.substr(0, 400);
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << err.substr(0, 400);
    EXPECT_EQ(tw.world().objectCount(), 0u);
  }
}

// A message quotes a bad value in a few dozen characters, however large or deep the value.
TEST_F(SceneLoaderTest, ABadValueIsQuotedShortly) {
  json deep = json::array();
  for (int i = 0; i < 100000; ++i) deep = json::array({std::move(deep)});
  json component = {{"type", "Mover"}};
  component["m_on"] = std::move(deep);  // moved all the way: a copy of such a value recurses
  json object = {{"name", "A"}, {"components", json::array()}};
  object["components"].push_back(std::move(component));
  json scene = {{"objects", json::array()}};
  scene["objects"].push_back(std::move(object));
  const std::string err = load(scene);
  EXPECT_NE(err.find("field `m_on`: expected true or false, got [[[[...]]]]"), std::string::npos) << err;
  EXPECT_EQ(engine::describeJson(json{{"a", 1}, {"b", "x"}}), "{\"a\":1,\"b\":\"x\"}");
  EXPECT_EQ(engine::describeJson(json::array({1, 2, 3})), "[1,2,3]");
  EXPECT_EQ(engine::describeJson(json(std::string(100, 'x'))).size(), 40u);
}

TEST_F(SceneLoaderTest, MalformedSceneFileIsReportedAndTheCurrentSceneStays) {
  SceneObject* keep = tw.world().createObject("keep");
  Ref<SceneObject> ref(keep);
  EXPECT_FALSE(tw.world().loadSceneNow("__no_such_scene__"));
  EXPECT_TRUE(ref);

  // A number too large for any type is malformed too, not a crash.
  const std::string root = ::testing::TempDir() + "huge_assets";
  std::filesystem::create_directories(root + "/scenes");
  {
    std::ofstream out(root + "/scenes/Huge.json");
    out << R"({"objects": [{"name": "A", "position": [1e400, 0]}]})";
  }
  engine::assets::setRoot(root);
  engine::log::startCapture();
  const bool loaded = tw.world().loadSceneNow("Huge");
  const auto lines = engine::log::captured();
  engine::log::stopCapture();
  engine::assets::setRoot(UPDRAFT_SOURCE_ASSETS);
  std::filesystem::remove_all(root);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(ref);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("assets/scenes/Huge.json: malformed JSON"), std::string::npos) << lines[0];
}

TEST_F(SceneLoaderTest, TemplateCopiesResolveReferencesInsideThemselves) {
  auto tmpl = tw.world().templates().make("ship", json::parse(R"({"name": "Ship", "components": [
      {"type": "Mover", "m_target": "Gun"}], "children": [{"name": "Gun"}]})"));
  ASSERT_TRUE(tmpl);
  SceneObject* a = tw.world().spawn(*tmpl, {3, 4, 0});
  SceneObject* b = tw.world().spawn(*tmpl, {0, 0, 0});
  EXPECT_EQ(a->find<Mover>()->m_target.get(), a->findChild("Gun"));
  EXPECT_EQ(b->find<Mover>()->m_target.get(), b->findChild("Gun"));
  EXPECT_TRUE(a->find<Mover>()->awoke);  // alive when spawn returns
  EXPECT_FLOAT_EQ(a->position().x, 3);
}

TEST_F(SceneLoaderTest, BadTemplateIsRejectedAtLoad) {
  std::string err;
  auto t = tw.world().templates().make("bad", json::parse(R"({"name": "X", "components": [{"type": "Mover", "m_speed": "fast"}]})"), &err);
  EXPECT_FALSE(t);
  EXPECT_NE(err.find("field `m_speed`: expected a number"), std::string::npos) << err;
}

TEST_F(SceneLoaderTest, CopiesComeFromTheTemplateInHandEvenOnceTheCacheIsCleared) {
  auto t = tw.world().templates().make("in_code", json::parse(R"({"name": "Thing", "components": [{"type": "Mover"}]})"));
  ASSERT_TRUE(t);
  tw.world().templates().clear();  // a template a component holds must still spawn
  SceneObject* o = tw.world().spawn(*t, {1, 2, 0});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "Thing");
  EXPECT_NE(o->find<Mover>(), nullptr);
}

TEST_F(SceneLoaderTest, PersistentObjectsSurviveASceneLoadAndOthersGo) {
  SceneObject* keep = tw.world().createObject("keep");
  tw.world().keepAcrossSceneLoads(keep);
  Ref<SceneObject> kept(keep), gone(tw.world().createObject("gone"));
  engine::assets::setRoot(std::string(UPDRAFT_SOURCE_ASSETS) + "/../tests/assets");
  const bool ok = tw.world().loadSceneNow("Empty");
  engine::assets::setRoot(UPDRAFT_SOURCE_ASSETS);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(gone);
  EXPECT_EQ(tw.world().activeSceneName(), "Empty");
}

}  // namespace

namespace {

class TemplateOverrideTest : public SceneLoaderTest {};

TEST_F(TemplateOverrideTest, OverridesSetFieldsInTheCopyAndBadOnesNameTheOverride) {
  ASSERT_TRUE(tw.world().templates().make("base", json::parse(R"({"name": "Base", "components": [
      {"type": "Mover", "m_speed": 1, "m_count": 7}], "children": [{"name": "Gun", "components": [{"type": "Mover"}]}]})")));
  ASSERT_TRUE(tw.world().templates().make("fast", json::parse(R"({"template": "base", "name": "Fast", "overrides": {
      ".": {"Mover": {"m_speed": 9, "m_target": "Gun"}}, "Gun": {"Mover": {"m_label": "g"}}}})")));
  SceneObject* o = tw.world().spawn(*tw.world().templates().load("fast"));
  auto* m = o->find<Mover>();
  EXPECT_EQ(o->name(), "Fast");
  EXPECT_FLOAT_EQ(m->m_speed, 9);
  EXPECT_EQ(m->m_count, 7);  // untouched fields keep the base's values
  EXPECT_EQ(m->m_target.get(), o->findChild("Gun"));
  EXPECT_EQ(o->findChild("Gun")->find<Mover>()->m_label, "g");

  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"template": "base", "overrides": {"Nope": {"Mover": {}}}})", "override `Nope`: no object at that path"},
      {R"({"template": "base", "overrides": {".": {"Follower": {}}}})", "component `Follower`: the object has no such component"},
      {R"({"template": "base", "overrides": {".": {"Mover": {"m_speed": "x"}}}})", "field `m_speed`: expected a number"},
      {R"({"name": "X", "overrides": {}})", "`overrides` goes with `template`"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(tw.world().templates().make("bad", json::parse(c.json), &err));
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
}

}  // namespace

namespace {

// A whole copy as data: names, tags, flags, transforms, component types and every field, the
// references written as paths inside the copy ("outside" for anything that is not in it).
std::string within(const SceneObject* o, const SceneObject* root) {
  if (!o) return "none";
  std::string path;
  const SceneObject* at = o;
  for (; at && at != root; at = at->parent()) path = "/" + at->name() + path;
  return at == root ? "." + path : "outside";
}

json describe(SceneObject& o, SceneObject& root, engine::ComponentRegistry& registry) {
  json j = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.isActive()},
            {"position", {o.localPosition().x, o.localPosition().y, o.localPosition().z}},
            {"rotation", o.localRotation()}, {"scale", {o.localScale().x, o.localScale().y}}};
  for (auto& c : o.components()) {
    json cj = registry.dumpFields(*c);
    cj["type"] = registry.typeNameOf(*c);
    registry.forEachRef(*c, [&](const char* field, const SceneObject* target, const engine::Script* component) {
      std::string at = within(target, &root);
      if (component) {
        size_t k = 0;
        while (k < target->components().size() && target->components()[k].get() != component) ++k;
        at += "#" + std::to_string(k);
      }
      cj["refs"].push_back(std::string(field) + " -> " + at);
    });
    j["components"].push_back(cj);
  }
  for (SceneObject* ch : o.children()) j["children"].push_back(describe(*ch, root, registry));
  return j;
}

// A spawn copies the template's prototype instead of reading its data again: for every
// template the game ships, a copy is what the data builds, field for field, its references
// pointing inside itself; and a copy changed after its spawn changes no later copy.
TEST(PrototypeTest, ACopyIsWhatTheDataBuildsForEveryShippedTemplate) {
  TestWorld tw;
  engine::World& w = tw.world();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(UPDRAFT_SOURCE_ASSETS) + "/templates"))
    names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  ASSERT_GT(names.size(), 10u);
  int references = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string err;
    auto t = w.templates().load(name, &err);
    ASSERT_TRUE(t) << err;
    const engine::Prototype* prototype = w.templates().prototype(*t);
    ASSERT_NE(prototype, nullptr);
    // Both copies as they are before they come alive (their scripts' onCreate and onEnable may
    // change them, alike for both: a spawn is a copy brought to life).
    for (int round = 0; round < 2; ++round) {
      engine::StagedObjects copied = prototype->copy(w);
      ASSERT_EQ(copied.roots.size(), 1u);
      SceneObject& root = *copied.roots.front();
      engine::SceneLoader loader(w);
      auto built = loader.buildTemplate(*t, false);
      ASSERT_TRUE(built) << loader.error();
      const json copy = describe(root, root, w.registry());
      EXPECT_EQ(copy, describe(*built->roots.front(), *built->roots.front(), w.registry()));
      EXPECT_EQ(copy.dump().find("outside"), std::string::npos) << "a reference left the copy";
      EXPECT_EQ(copied.objects.size(), built->objects.size());
      for (size_t at = copy.dump().find(" -> "); at != std::string::npos; at = copy.dump().find(" -> ", at + 1))
        ++references;
      // Change this copy: the next round's is compared afresh.
      root.setName("changed");
      root.setLocalScale(3);
      for (auto& c : root.components()) c->setEnabled(false);
      for (SceneObject* ch : root.children()) ch->setActive(!ch->isActive());
    }
    // And a spawn is such a copy brought to life, where the game asked for it.
    SceneObject* spawned = w.spawn(*t, {2, 3, 0}, 90);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), t->json().value("name", "Object"));
    EXPECT_EQ(spawned->position().xy(), (engine::Vec2{2, 3}));
    EXPECT_FLOAT_EQ(spawned->rotation(), 90);
    EXPECT_EQ(spawned->isActiveInTree(), t->json().value("active", true)) << "active as the data says";
  }
  EXPECT_GT(references, 20) << "the templates' references were compared";
}

}  // namespace

namespace {

// A scene's objects as data, as describe() gives a copy, its references written as the index
// of their root and the path below it ("outside" for anything not among these roots).
std::string withinScene(const SceneObject* o, const std::vector<SceneObject*>& roots) {
  if (!o) return "none";
  const SceneObject* top = o;
  while (top->parent()) top = top->parent();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i] == top) return std::to_string(i) + ":" + within(o, top);
  return "outside";
}

json describeScene(const std::vector<SceneObject*>& roots, engine::ComponentRegistry& registry) {
  json j = json::array();
  for (SceneObject* r : roots) {
    json d = describe(*r, *r, registry);
    std::function<void(json&, SceneObject&)> fix = [&](json& node, SceneObject& o) {
      for (size_t k = 0; k < o.components().size(); ++k) {
        json refs = json::array();
        registry.forEachRef(*o.components()[k], [&](const char* field, const SceneObject* target, const engine::Script*) {
          refs.push_back(std::string(field) + " -> " + withinScene(target, roots));
        });
        node["components"][k]["refs"] = refs;
      }
      for (size_t c = 0; c < o.children().size(); ++c) fix(node["children"][c], *o.children()[c]);
    };
    fix(d, *r);
    j.push_back(d);
  }
  return j;
}

// A scene is read and parsed at its first load only; a reload (a replay) copies what that load
// built. For every scene the game ships, the copy is what the data builds, field for field,
// its references pointing inside the copy.
TEST(ScenePrototypeTest, ACopyIsWhatTheDataBuildsForEveryShippedScene) {
  TestWorld tw;
  engine::World& w = tw.world();
  int scenes = 0, references = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(UPDRAFT_SOURCE_ASSETS) + "/scenes")) {
    const std::string name = e.path().stem().string();
    SCOPED_TRACE(name);
    engine::SceneCache cache(w);
    std::string err;
    const engine::Prototype* prototype = cache.prototype(name, err);
    ASSERT_NE(prototype, nullptr) << err;
    EXPECT_EQ(cache.prototype(name, err), prototype) << "the second load copies the first";
    engine::SceneLoader loader(w);
    auto built = loader.loadScene(name);
    ASSERT_TRUE(built) << loader.error();
    const json data = describeScene(built->roots, w.registry());
    engine::StagedObjects copied = prototype->copy(w);
    const json copy = describeScene(copied.roots, w.registry());
    EXPECT_EQ(copy, data);
    EXPECT_EQ(copied.objects.size(), built->objects.size());
    EXPECT_EQ(copy.dump().find("outside"), std::string::npos) << "a reference left the copy";
    for (size_t at = copy.dump().find(" -> "); at != std::string::npos; at = copy.dump().find(" -> ", at + 1))
      ++references;
    ++scenes;
  }
  EXPECT_GE(scenes, 2);
  EXPECT_GT(references, 50) << "the scenes' references were compared";
}

// Through the world: the file is not read again at a reload, and a file that failed to load
// is read again at the next try, so a mended one loads.
TEST(ScenePrototypeTest, AReloadReadsNoFileAndABadFileIsReadAgain) {
  TestWorld tw;
  tw.world().registry().add<Mover>("Mover");
  const std::string root = ::testing::TempDir() + "scene_cache_assets_" + std::to_string(getpid());
  std::filesystem::create_directories(root + "/scenes");
  const auto writeScene = [&](const std::string& text) { std::ofstream(root + "/scenes/Play.json") << text; };
  engine::assets::setRoot(root);
  engine::log::startCapture();
  writeScene(R"({"objects": [{"name": "Hub", "components": [{"type": "Mover", "m_speed": 1, "m_target": "Hub/Arm"}],
                              "children": [{"name": "Arm"}]}]})");
  EXPECT_TRUE(tw.world().loadSceneNow("Play"));
  SceneObject* first = tw.world().findObject("Hub");
  ASSERT_NE(first, nullptr);
  first->find<Mover>()->m_speed = 5;  // the live scene's own change stays its own
  writeScene(R"({"objects": [{"name": "Other"}]})");
  EXPECT_TRUE(tw.world().loadSceneNow("Play"));
  SceneObject* again = tw.world().findObject("Hub");
  ASSERT_NE(again, nullptr) << "the reload read the file again";
  EXPECT_EQ(tw.world().findObject("Other"), nullptr);
  EXPECT_FLOAT_EQ(again->find<Mover>()->m_speed, 1);
  EXPECT_EQ(again->find<Mover>()->m_target.get(), again->findChild("Arm"));
  std::ofstream(root + "/scenes/Later.json") << R"({"objects": [{"name": "Broken", "position": "up"}]})";
  EXPECT_FALSE(tw.world().loadSceneNow("Later"));
  std::ofstream(root + "/scenes/Later.json") << R"({"objects": [{"name": "Mended"}]})";
  EXPECT_TRUE(tw.world().loadSceneNow("Later"));
  EXPECT_NE(tw.world().findObject("Mended"), nullptr);
  engine::log::stopCapture();
  engine::assets::setRoot(UPDRAFT_SOURCE_ASSETS);
  std::filesystem::remove_all(root);
}

}  // namespace
