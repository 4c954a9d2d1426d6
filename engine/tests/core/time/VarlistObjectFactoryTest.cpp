/*
 * A factory that maps names to creator functions is checked here, using a small controller whose
 * constructor arguments come from a variable set. A creator is registered under a name, then a
 * create call with that name and a set of parameters returns a raw pointer that the caller owns.
 * The tests also cover refused registrations and unknown names, both of which lead to a null
 * result.
 */
#include "core/time/VarlistObjectFactory.h"

#include "core/time/IController.h"
#include "core/data/VariableSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Timed : public IController {
public:
    Timed(const std::string& name, float duration, bool looped = false)
        : IController(name), duration(duration), looped(looped)
    {
    }
    void Update(float dt) override { time += dt; }
    bool IsFinished() const override { return time >= duration; }

    float duration;
    bool looped;
};

// The set arrives by value, so whatever reading does to it stays in this copy.
IController* CreateTimed(VariableSet parameters)
{
    return new Timed("Timed", parameters.getFloat("duration"), parameters.getBool("looped"));
}
IController* CreateOther(VariableSet) { return new Timed("Other", 0); }

}  // namespace

TEST(VarlistObjectFactory, CreatesRegisteredTypesFromTheirParameters)
{
    VarlistObjectFactory<IController> factory;
    EXPECT_TRUE(factory.Register("Timed", CreateTimed));
    VariableSet parameters;
    parameters.setFloat("duration", 2.5f);
    std::unique_ptr<IController> created(factory.Create("Timed", parameters));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name, "Timed");
    // The cast holds because the creator registered under this name builds exactly this type.
    EXPECT_EQ(static_cast<Timed&>(*created).duration, 2.5f);
    EXPECT_FALSE(static_cast<Timed&>(*created).looped);
    EXPECT_FALSE(parameters.findName("looped"));  // reading a missing name left the caller's set alone
}

TEST(VarlistObjectFactory, UnknownNamesCreateNothingAndTheFirstRegistrationWins)
{
    VarlistObjectFactory<IController> factory;
    int calls = 0;
    // Returns null on purpose, so the call counter is what tells a creator that ran from a name
    // that was not found.
    ASSERT_TRUE(factory.Register("Timed", [&calls](VariableSet) -> IController* {
        ++calls;
        return nullptr;
    }));
    EXPECT_FALSE(factory.Register("Timed", CreateOther));
    EXPECT_FALSE(factory.Register("Empty", nullptr));
    VariableSet parameters;
    // Names are matched with their letter case, so this differs from the registered one.
    EXPECT_EQ(factory.Create("timed", parameters), nullptr);
    // The null creator was refused above, which leaves this name unknown.
    EXPECT_EQ(factory.Create("Empty", parameters), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(factory.Create("Timed", parameters), nullptr);
    EXPECT_EQ(calls, 1);
}
