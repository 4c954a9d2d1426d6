/*
 * Tests the binding layer between C++ and Lua: classes, properties, overloads, operators, object
 * identity, lifetime and calls in both directions. The fixture registers small classes and
 * functions, and each test runs script text with Run, which gives an empty string on success and
 * the error text otherwise. Results come back through script globals or through the fixture's own
 * objects, which the scripts change directly. The lifetime tests force garbage collections and
 * count living nodes to see which side still holds an object.
 */
#include "fixtures/LuaFixture.h"

#include "core/script/Call.h"
#include "core/script/LuaBinding.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Copyable, unlike Node, so it can cross to a script by value as well as by reference.
struct Counter {
    Counter() = default;
    explicit Counter(int start) : count(start) {}
    int Increment(int by) { return count += by; }
    int count = 0;
    std::string label = "counter";
};

// Bound as __tostring, so a script's tostring gives this text: a count of 7 yields counter(7).
std::string CounterText(const Counter& counter)
{
    return counter.label + "(" + std::to_string(counter.count) + ")";
}

// The virtual functions give objects run-time type information, which is needed to recognize a
// Square behind a Shape pointer.
struct Shape {
    virtual ~Shape() = default;
    virtual double Area() const = 0;
    std::string name = "shape";
};

struct Square : Shape {
    double Area() const override { return side * side; }
    double Side() const { return side; }
    double side = 3;
};

// Counts the living nodes, so tests can see when scripts let one go.
struct Node {
    Node() { ++alive; }
    // An implicit copy would skip the increment but still run the decrement, so copying is ruled
    // out to keep alive exact.
    Node(const Node&) = delete;
    ~Node() { --alive; }
    int value = 0;
    static int alive;
};
int Node::alive = 0;

struct Holder {
    // The reference points into the Holder, so it is valid only as long as the Holder lives.
    Counter& Inner() { return inner; }
    Counter inner{7};
};

class LuaBindingTest : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        Script::Module module(L);
        module.Class<Counter>("Counter")
            .Constructor<>()
            .Constructor<int>()
            .Method("Increment", &Counter::Increment)
            .Property("count", &Counter::count)
            .Property("label", &Counter::label)
            .Metamethod("__tostring", &CounterText)
            .Metamethod("__add", [](const Counter& a, const Counter& b) { return Counter(a.count + b.count); });
        module.Class<Shape>("Shape").Method("Area", &Shape::Area).Property("name", &Shape::name);
        module.Class<Square, Shape>("Square").Method("Side", &Square::Side);
        module.Class<Node>("Node").Property("value", &Node::value);
        module.Class<Holder>("Holder").Constructor<>().Method("Inner", &Holder::Inner);
        // The address is registered, so scripts change the fixture's own counter. GetCounter
        // spells out its return type because a lambda would otherwise deduce a copy, which is just
        // what CopyCounter wants. MakeSquare hands out a Shape pointer on purpose, to hide the
        // real class from the static type. Several lambdas capture this, so scripts may call them
        // only while the fixture exists.
        module.Global("counter", &counter)
            .Global("answer", 42)
            .Function("GetCounter", [this]() -> Counter& { return counter; })
            .Function("CopyCounter", [this]() { return counter; })
            .Function("MakeSquare", [this]() -> Shape* { return &square; })
            .Function("AreaOf", [](const Shape& shape) { return shape.Area(); })
            .Function("MakeNode", []() { return std::make_shared<Node>(); })
            .Function("Store", [this](std::shared_ptr<Node> node) { stored = std::move(node); })
            .Function("Stored", [this]() { return stored; })
            .Function("Describe", [](double value) { return "number " + std::to_string(static_cast<int>(value)); })
            .Function("Describe", [](const std::string& text) { return "string " + text; })
            .Function("Describe", [](double a, double b) { return "pair " + std::to_string(static_cast<int>(a + b)); })
            .Function("Fail", []() -> int { throw std::runtime_error("loading effect 'x' failed"); })
            .Function("Suspend", [](int value) { return value * 2; }, Script::Yield);
    }

    void TearDown() override
    {
        // Both holders must let go before the count is checked: the fixture here, and the script
        // state in the base class. As alive is static, a node left over would also upset the
        // counts of later tests in the same process.
        stored.reset();
        LuaTest::TearDown();
        EXPECT_EQ(Node::alive, 0);
    }

    Counter counter{10};
    Square square;
    std::shared_ptr<Node> stored;
};

TEST_F(LuaBindingTest, MethodsAndPropertiesReachTheNativeObject)
{
    // The count goes from 10 to 15 by the method and to 30 by reading and writing the property.
    ASSERT_EQ(Run("counter:Increment(5); counter.count = counter.count * 2; counter.label = 'hits'"), "");
    EXPECT_EQ(counter.count, 30);
    EXPECT_EQ(counter.label, "hits");
    ASSERT_EQ(Run("local c = Counter(3); c:Increment(4); result = c.count; text = tostring(c)"), "");
    EXPECT_EQ(Number("result"), 7);
    EXPECT_EQ(String("text"), "counter(7)");
}

TEST_F(LuaBindingTest, ValuesCrossAsCopiesAndOperatorsMakeNewValues)
{
    // The copy starts at 10 and reaches 11, while the fixture's counter must stay at 10.
    ASSERT_EQ(Run("local c = CopyCounter(); c:Increment(1); copied = c.count;"
                  "sum = (Counter(1) + Counter(2)).count; plain = answer"),
              "");
    EXPECT_EQ(Number("copied"), 11);
    EXPECT_EQ(counter.count, 10);
    EXPECT_EQ(Number("sum"), 3);
    EXPECT_EQ(Number("plain"), 42);
}

TEST_F(LuaBindingTest, OverloadsAreChosenByArgumentCountAndTypes)
{
    // The argument count singles out the pair overload, where 1 + 2 gives 3; the two with one
    // argument are told apart by type.
    ASSERT_EQ(Run("a = Describe(4); b = Describe('x'); c = Describe(1, 2); d = Counter().count; e = Counter(9).count"), "");
    EXPECT_EQ(String("a"), "number 4");
    EXPECT_EQ(String("b"), "string x");
    EXPECT_EQ(String("c"), "pair 3");
    EXPECT_EQ(Number("d"), 0);
    EXPECT_EQ(Number("e"), 9);
}

// A function of one signature that a script kept before the name got a
// second overload is the same function as the name's: it takes both.
TEST_F(LuaBindingTest, AFunctionKeptBeforeASecondOverloadTakesBoth)
{
    Script::Module module(L);
    module.Function("Echo", [](const std::string& text) { return "text " + text; });
    ASSERT_EQ(Run("early = Echo; a = early('x')"), "");
    // early holds the function value and not the name, so early(2) can succeed only if this second
    // registration extends that value instead of putting a new one under the name.
    module.Function("Echo", [](double value) { return "number " + std::to_string(static_cast<int>(value)); });
    ASSERT_EQ(Run("b = early('y'); c = early(2); d = Echo(3)"), "");
    EXPECT_EQ(String("a"), "text x");
    EXPECT_EQ(String("b"), "text y");
    EXPECT_EQ(String("c"), "number 2");
    EXPECT_EQ(String("d"), "number 3");
    // The message uses the registered name Echo, although the script called it through the
    // variable early.
    EXPECT_EQ(Run("early(true)"), "test:1: no overload of 'Echo' takes (boolean)");
}

TEST_F(LuaBindingTest, WrongArgumentsRaiseErrorsNamingFunctionAndArgument)
{
    // With a single signature the message names the argument at fault, and self is not counted in
    // its number. With several overloads it lists the given types instead. The call with a dot
    // passes 5 as self, hence the complaint about self. The text of a C++ exception arrives
    // without a script position.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"counter:Increment('many')", "test:1: bad argument #1 to 'Counter:Increment' (number expected, got string)"},
        {"counter:Increment()", "test:1: bad argument #1 to 'Counter:Increment' (number expected, got no value)"},
        {"counter.Increment(5, 1)", "test:1: calling 'Counter:Increment' on bad self (Counter expected, got number)"},
        {"AreaOf(counter)", "test:1: bad argument #1 to 'AreaOf' (Shape expected, got Counter)"},
        {"counter.count = 'x'", "test:1: bad argument #1 to 'Counter.count' (number expected, got string)"},
        {"Store(counter)", "test:1: bad argument #1 to 'Store' (Node expected, got Counter)"},
        {"Describe(true)", "test:1: no overload of 'Describe' takes (boolean)"},
        {"Counter('x')", "test:1: no overload of 'Counter' takes (string)"},
        {"counter.missing = 1", "test:1: no writable property 'missing' in class Counter"},
        {"Fail()", "loading effect 'x' failed"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Run(test.code), test.error) << test.code;
    // The count is still 10, so the rejected calls and the rejected assignment changed nothing.
    EXPECT_EQ(counter.count, 10);
}

TEST_F(LuaBindingTest, ANativeObjectHasOneScriptValue)
{
    // Lua finds table keys by raw identity and never asks an __eq metamethod, so the lookup
    // through t succeeds only if both expressions give the very same script value. The comparison
    // with == alone would not prove that.
    ASSERT_EQ(Run("same = counter == GetCounter(); local t = {[counter] = 'found'}; found = t[GetCounter()];"
                  "square = MakeSquare(); again = square == MakeSquare()"),
              "");
    EXPECT_EQ(String("same"), "true");
    EXPECT_EQ(String("found"), "found");
    EXPECT_EQ(String("again"), "true");
}

TEST_F(LuaBindingTest, AnObjectShowsItsMostDerivedClassAndPassesAsItsBase)
{
    // MakeSquare returns a Shape pointer, yet Side is found, since the script value takes the
    // class of the actual object. Area and name are registered on Shape and reached through the
    // base class. With a side of 3 the area is 9.
    ASSERT_EQ(Run("local s = MakeSquare(); side = s:Side(); area = s:Area(); byBase = AreaOf(s); s.name = 'box'"), "");
    EXPECT_EQ(Number("side"), 3);
    EXPECT_EQ(Number("area"), 9);
    EXPECT_EQ(Number("byBase"), 9);
    EXPECT_EQ(square.name, "box");
}

TEST_F(LuaBindingTest, SharedObjectKeepsIdentityBothWaysAndItsLifetime)
{
    // n is local and gone when the chunk ends, while the global table keys goes on holding the
    // node as a key.
    ASSERT_EQ(Run("local n = MakeNode(); n.value = 5; Store(n); same = Stored() == n;"
                  "keys = {[n] = 'node'}; byKey = keys[Stored()]"),
              "");
    EXPECT_EQ(String("same"), "true");
    EXPECT_EQ(String("byKey"), "node");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value, 5);

    // Native code lets go; the script's key keeps the node.
    stored.reset();
    // stored is empty now, so the key in the script's table is the last thing that holds the node
    // through this collection.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Node::alive, 1);
    // The script gives the node back from its key, so its value must still yield a shared pointer
    // after the native side had dropped its own.
    ASSERT_EQ(Run("for n in pairs(keys) do Store(n) end"), "");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value, 5);

    // The script lets go; native code keeps it.
    ASSERT_EQ(Run("keys = nil"), "");
    // This collection must release the script's share; otherwise the reset below would leave the
    // node alive.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Node::alive, 1);
    stored.reset();
    EXPECT_EQ(Node::alive, 0);
}

TEST_F(LuaBindingTest, AMemberReturnedByReferenceKeepsItsOwnerAlive)
{
    // No variable holds the Holder itself; the script keeps only the reference into it.
    ASSERT_EQ(Run("inner = Holder():Inner()"), "");
    // If the member did not keep its owner alive, this collection would destroy the Holder and
    // leave inner dangling. The value read afterwards is 7 + 1 = 8.
    lua_gc(L, LUA_GCCOLLECT, 0);
    ASSERT_EQ(Run("inner:Increment(1); value = inner.count; inner = nil"), "");
    EXPECT_EQ(Number("value"), 8);
}

TEST_F(LuaBindingTest, AForgottenObjectRaisesAnErrorInsteadOfBeingReached)
{
    ASSERT_EQ(Run("held = counter"), "");
    // The counter itself lives on; only the script's link to it is cut. That is why its count can
    // still be read below, and the unchanged 10 shows that the call was refused before it reached
    // the object.
    Script::Forget(L, &counter);
    EXPECT_EQ(Run("held:Increment(1)"),
              "test:1: calling 'Counter:Increment' on bad self (Counter expected, got destroyed object)");
    EXPECT_EQ(counter.count, 10);
}

TEST_F(LuaBindingTest, AYieldingFunctionSuspendsTheCoroutineAfterItsWork)
{
    // The first resume runs Suspend, which doubles 21 and yields 42 to the caller. The argument of
    // the second resume then becomes the result of the Suspend call, so the coroutine returns
    // 'resumed with' and 'late'. The first result of each resume is its success flag, which goes
    // into the unused name.
    ASSERT_EQ(Run("local co = coroutine.create(function() return 'resumed with', Suspend(21) end)\n"
                  "local _, first = coroutine.resume(co)\n"
                  "yielded = first\n"
                  "local _, text, value = coroutine.resume(co, 'late')\n"
                  "resumed = text .. ' ' .. value"),
              "");
    EXPECT_EQ(Number("yielded"), 42);
    EXPECT_EQ(String("resumed"), "resumed with late");
    // Run executes the chunk outside a coroutine, where there is nothing to suspend, so Lua raises
    // an error.
    EXPECT_EQ(Run("Suspend(1)"), "attempt to yield across metamethod/C-call boundary");
}

TEST_F(LuaBindingTest, NativeCodeCallsScriptFunctionsByName)
{
    ASSERT_EQ(Run("function Remember(c, text) remembered = text .. c.count end"), "");
    EXPECT_TRUE(Script::CallGlobal(L, "Remember", counter, std::string("count ")));
    EXPECT_EQ(String("remembered"), "count 10");

    EXPECT_FALSE(Script::CallGlobal(L, "Missing", 1));
    // A failed call leaves the error value on top of the stack. The caller reads it there and must
    // pop it, or it would stay and shift the positions of later values.
    EXPECT_EQ(Script::ErrorDescription(L, -1), "attempt to call global 'Missing' (a nil value)");
    lua_pop(L, 1);

    ASSERT_EQ(Run("function Broken() error('broken') end"), "");
    EXPECT_FALSE(Script::CallGlobal(L, "Broken"));
    EXPECT_EQ(Script::ErrorDescription(L, -1), "test:1: broken");
    lua_pop(L, 1);
}

}  // namespace
