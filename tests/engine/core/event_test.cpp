#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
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
