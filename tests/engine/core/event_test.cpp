#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every call is written to a shared journal as "<name>.<method>(<arg>)", so a test reads the
// order of calls across objects.
std::vector<std::string> g_journal;

struct Listener {
  std::string name;
  explicit Listener(std::string n) : name(std::move(n)) {}
  void f(int v) { g_journal.push_back(name + ".f(" + std::to_string(v) + ")"); }
  void g(int v) { g_journal.push_back(name + ".g(" + std::to_string(v) + ")"); }
};

struct DerivedListener : Listener {
  using Listener::Listener;
};

void freeHandler(int v) { g_journal.push_back("free(" + std::to_string(v) + ")"); }

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { g_journal.clear(); }
  engine::Event<int> ev;
  Listener a{"A"}, b{"B"};
};

using Journal = std::vector<std::string>;

TEST_F(EventTest, RaiseCallsHandlersInSubscriptionOrder) {
  ev.subscribe(&b, &Listener::f);
  ev.subscribe(&a, &Listener::g);
  ev.subscribe(&a, &Listener::f);
  ev.raise(1);
  EXPECT_EQ(g_journal, (Journal{"B.f(1)", "A.g(1)", "A.f(1)"}));
  EXPECT_EQ(ev.handlerCount(), 3u);
}

TEST_F(EventTest, UnsubscribeRemovesTheLastEqualHandler) {
  ev.subscribe(&a, &Listener::f);
  ev.subscribe(&b, &Listener::f);
  ev.subscribe(&a, &Listener::f);
  ev.subscribe(&a, &Listener::g);
  ev.unsubscribe(&a, &Listener::f);
  ev.raise(2);
  EXPECT_EQ(g_journal, (Journal{"A.f(2)", "B.f(2)", "A.g(2)"}));
}

TEST_F(EventTest, UnsubscribingWhatIsNotSubscribedChangesNothing) {
  ev.unsubscribe(&a, &Listener::f);  // empty event
  ev.subscribe(&a, &Listener::f);
  ev.unsubscribe(&b, &Listener::f);  // same method, other object
  ev.unsubscribe(&a, &Listener::g);  // same object, other method
  ev.unsubscribe(&freeHandler);
  ev.unsubscribe(&a);                // a key that was never used
  ev.raise(3);
  EXPECT_EQ(g_journal, (Journal{"A.f(3)"}));
}

TEST_F(EventTest, RaiseWithoutHandlersDoesNothing) {
  EXPECT_FALSE(ev.hasHandlers());
  EXPECT_EQ(ev.handlerCount(), 0u);
  ev.raise(4);
  ev.subscribe(&a, &Listener::f);
  ev.unsubscribe(&a, &Listener::f);
  EXPECT_FALSE(ev.hasHandlers());
  ev.raise(4);
  EXPECT_TRUE(g_journal.empty());
}

TEST_F(EventTest, ClearRemovesEveryHandler) {
  ev.subscribe(&a, &Listener::f);
  ev.subscribe(&freeHandler);
  ev.clear();
  ev.raise(5);
  EXPECT_FALSE(ev.hasHandlers());
  EXPECT_TRUE(g_journal.empty());
}

TEST_F(EventTest, FreeFunctionsAndKeyedLambdasAreHandlersToo) {
  int key = 0;
  ev.subscribe(&freeHandler);
  ev.subscribe(&key, [](int v) { g_journal.push_back("lambda(" + std::to_string(v) + ")"); });
  ev.subscribe(&a, &Listener::f);
  ev.raise(6);
  ev.unsubscribe(&key);
  ev.unsubscribe(&freeHandler);
  ev.raise(7);
  EXPECT_EQ(g_journal, (Journal{"free(6)", "lambda(6)", "A.f(6)", "A.f(7)"}));
}

TEST_F(EventTest, MethodOfABaseClassMatchesWhenSubscribedThroughTheDerivedObject) {
  DerivedListener d{"D"};
  ev.subscribe(&d, &Listener::f);
  ev.raise(8);
  ev.unsubscribe(&d, &DerivedListener::f);  // &DerivedListener::f is &Listener::f
  ev.raise(9);
  EXPECT_EQ(g_journal, (Journal{"D.f(8)"}));
}

// A handler that changes the list while the event is being raised.
struct Mutator {
  engine::Event<int>* ev;
  Listener* other;
  void subscribeOther(int) {
    g_journal.push_back("subscribeOther");
    ev->subscribe(other, &Listener::f);
  }
  void unsubscribeOther(int) {
    g_journal.push_back("unsubscribeOther");
    ev->unsubscribe(other, &Listener::f);
  }
  void unsubscribeSelf(int) {
    g_journal.push_back("unsubscribeSelf");
    ev->unsubscribe(this, &Mutator::unsubscribeSelf);
  }
};

TEST_F(EventTest, SubscribingDuringARaiseTakesEffectFromTheNextRaise) {
  Mutator m{&ev, &b};
  ev.subscribe(&m, &Mutator::subscribeOther);
  ev.raise(1);
  EXPECT_EQ(g_journal, (Journal{"subscribeOther"}));
  g_journal.clear();
  ev.unsubscribe(&m, &Mutator::subscribeOther);
  ev.raise(2);
  EXPECT_EQ(g_journal, (Journal{"B.f(2)"}));
}

TEST_F(EventTest, UnsubscribingDuringARaiseDoesNotDisturbThatRaise) {
  Mutator m{&ev, &b};
  ev.subscribe(&m, &Mutator::unsubscribeOther);
  ev.subscribe(&m, &Mutator::unsubscribeSelf);
  ev.subscribe(&b, &Listener::f);
  ev.subscribe(&a, &Listener::f);
  ev.raise(1);
  // B.f was removed while the raise ran, after it began: this raise still calls it.
  EXPECT_EQ(g_journal, (Journal{"unsubscribeOther", "unsubscribeSelf", "B.f(1)", "A.f(1)"}));
  g_journal.clear();
  ev.raise(2);
  EXPECT_EQ(g_journal, (Journal{"unsubscribeOther", "A.f(2)"}));
}

TEST(EventArguments, ByValueArgumentsReachEveryHandlerIntact) {
  std::vector<std::string> seen;
  engine::Event<std::string> ev;
  int k1 = 0, k2 = 0;
  ev.subscribe(&k1, [&](std::string s) { seen.push_back(std::move(s)); });
  ev.subscribe(&k2, [&](std::string s) { seen.push_back(std::move(s)); });
  ev.raise(std::string(40, 'x'));  // long enough to live on the heap, so a move would show
  EXPECT_EQ(seen, (std::vector<std::string>{std::string(40, 'x'), std::string(40, 'x')}));
}

TEST(EventArguments, EventsWithoutArgumentsWork) {
  struct Counter {
    int n = 0;
    void bump() { ++n; }
  } counter;
  engine::Event<> ev;
  ev.subscribe(&counter, &Counter::bump);
  ev.subscribe(&counter, &Counter::bump);
  ev.raise();
  ev.unsubscribe(&counter, &Counter::bump);
  ev.raise();
  EXPECT_EQ(counter.n, 3);
}

}  // namespace

namespace {

// The ordering rules held against a plain model of them (a list copied whole on every change,
// each raise walking the copy it began with) through thousands of random subscriptions,
// removals, raises inside raises and clears: enough churn for every compaction path to run,
// with few identities, so that equal handlers pile up and the last one must be the one taken.
class ModelEvent {
 public:
  using Id = std::pair<int, int>;  // (object, method)
  void subscribe(Id id) { change([&](List& l) { l.push_back(id); }); }
  void unsubscribe(Id id) {
    change([&](List& l) {
      for (size_t i = l.size(); i-- > 0;)
        if (l[i] == id) {
          l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
          return;
        }
    });
  }
  void clear() { list_ = std::make_shared<List>(); }
  template <class Call>
  void raise(Call call) const {
    const std::shared_ptr<const List> snapshot = list_;
    for (const Id& id : *snapshot) call(id);
  }
  size_t size() const { return list_->size(); }

 private:
  using List = std::vector<Id>;
  template <class F>
  void change(F f) {
    auto next = std::make_shared<List>(*list_);
    f(*next);
    list_ = std::move(next);
  }
  std::shared_ptr<const List> list_ = std::make_shared<List>();
};

// Each call's action comes from the table by the number of calls so far, so the model and the
// real event do the same things exactly as long as they call the same handlers in the same order.
struct Script {
  enum Op { Nothing, Subscribe, Unsubscribe, Raise, Clear };
  struct Step {
    Op op;
    int object, method;
  };
  std::vector<Step> steps;
  explicit Script(uint32_t seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 20000; ++i) {
      const int r = static_cast<int>(rng() % 100);
      const Op op = r < 45 ? Subscribe : r < 85 ? Unsubscribe : r < 93 ? Nothing : r < 99 ? Raise : Clear;
      steps.push_back({op, static_cast<int>(rng() % 6), static_cast<int>(rng() % 2)});
    }
  }
  const Step& at(size_t n) const { return steps[n % steps.size()]; }
};

struct Runner;
struct Target {
  Runner* runner;
  int index;
  void first();
  void second();
};

struct Runner {
  const Script& script;
  bool real;
  engine::Event<> event;
  ModelEvent model;
  std::vector<Target> targets;
  std::vector<std::pair<int, int>> journal;
  size_t calls = 0;
  int depth = 0;

  Runner(const Script& s, bool r) : script(s), real(r) {
    for (int i = 0; i < 6; ++i) targets.push_back(Target{this, i});
  }
  void apply(const Script::Step& step) {
    Target& t = targets[static_cast<size_t>(step.object)];
    auto method = step.method == 0 ? &Target::first : &Target::second;
    switch (step.op) {
      case Script::Subscribe:
        if (real) event.subscribe(&t, method);
        else model.subscribe({step.object, step.method});
        break;
      case Script::Unsubscribe:
        if (real) event.unsubscribe(&t, method);
        else model.unsubscribe({step.object, step.method});
        break;
      case Script::Raise:
        if (depth < 3) raise();
        break;
      case Script::Clear:
        if (real) event.clear();
        else model.clear();
        break;
      case Script::Nothing: break;
    }
  }
  void raise() {
    ++depth;
    if (real) {
      event.raise();
    } else {
      model.raise([&](const std::pair<int, int>& id) {
        Target& t = targets[static_cast<size_t>(id.first)];
        if (id.second == 0) t.first();
        else t.second();
      });
    }
    --depth;
  }
  void called(int object, int method) {
    journal.emplace_back(object, method);
    apply(script.at(calls++ * 7 + 3));  // a handler changes the event while it is being raised
  }
  size_t count() const { return real ? event.handlerCount() : model.size(); }
};

void Target::first() { runner->called(index, 0); }
void Target::second() { runner->called(index, 1); }

TEST(EventModel, ManyChangesInAndOutOfRaisesKeepTheOrderingRules) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Script script(seed);
    Runner real(script, true), model(script, false);
    for (size_t i = 0; i < 3000; ++i) {
      real.apply(script.at(i));
      model.apply(script.at(i));
      ASSERT_EQ(real.count(), model.count()) << "after step " << i;
      if (i % 50 == 0) {
        real.raise();
        model.raise();
      }
      ASSERT_EQ(real.journal, model.journal) << "after step " << i;
    }
    EXPECT_GT(real.journal.size(), 1000u) << "the script raised too little to show anything";
  }
}

}  // namespace
