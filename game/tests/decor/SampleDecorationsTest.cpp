// The sample decorations of data/Decorations.xml build cleanly and hold
// every kind of look data together.
#include "DecorFixture.h"

#include "decor/BaseBeauty.h"

#include "core/xml/XmlReaders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST_F(DecorTest, EverySampleDecorationBuildsWithoutAReport)
{
    LoadSampleGame();
    Core::resourceManager.LoadResourceFile("Resources.xml");
    Core::EffectLibrary::LoadEffects("effects/Decorations.xml", "Common");
    rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    ASSERT_NE(root, nullptr);
    std::set<std::string> kinds;
    int withEvent = 0, withoutEvent = 0, ownEvents = 0, sharedGroups = 0;
    // Each child of the root is one decoration: its tag is the decoration's name and its t
    // attribute the type, the same pair the game data is keyed by here.
    for (auto element = root->first_node(); element; element = element->next_sibling()) {
        StandingBeauty decoration(element, Xml::ReadString(element, "t"), element->name(), "");
        EXPECT_GT(decoration.GetWidth(), 0.0f) << element->name();
        decoration.Update(0.0f);
        // The state names are a fixed list, so a piece shown only in a state missing from it is
        // not counted. Duplicates collapse in the set, which leaves just the distinct kinds.
        for (const char* state : {"idle", "open", "lit", "happy", "shaken", "windy", "shine", "closed"})
            for (const std::shared_ptr<BaseBeauty>& piece : decoration.GetStatePieces(state))
                kinds.insert(piece->GetTypeName());
        for (const Beauty::FishPointDescription& point : decoration.GetFishPoints())
            ++(point.GetEventName().empty() ? withoutEvent : withEvent);
        // The chained lookup needs a States element in each decoration, and the loop below needs
        // an Events element; neither pointer is checked before use.
        for (auto group = element->first_node("States")->first_node("PerState"); group;
             group = group->next_sibling("PerState"))
            ++sharedGroups;
        for (auto event = element->first_node("Events")->first_node("Event"); event;
             event = event->next_sibling("Event"))
            ownEvents += Xml::HasAttribute(event, "maskId") ? 1 : 0;
    }
    // Equality works both ways: the samples must lose none of the three kinds, and a new fourth
    // kind fails here until it is listed.
    EXPECT_EQ(kinds, (std::set<std::string>{"static", "effect", "mesh"}));
    EXPECT_GT(withEvent, 0);
    EXPECT_GT(withoutEvent, 0);
    EXPECT_GT(ownEvents, 0);
    EXPECT_GT(sharedGroups, 0);
    // A build that goes wrong shows up as log text rather than as a return value, so the log is
    // searched, and printed whole when a search hits.
    EXPECT_EQ(Logged().find("Decorations.xml error"), std::string::npos) << Logged();
    EXPECT_EQ(Logged().find("Beauty:"), std::string::npos) << Logged();
    EXPECT_EQ(Logged().find("\" not found"), std::string::npos) << Logged();
    EXPECT_EQ(Logged().find("textures/Plant0.png not found"), std::string::npos) << Logged();
}

// The hidden-object mode's tank shows its own decorations from the same
// pictures and effects: each builds without a report.
TEST_F(DecorTest, EveryHiddenObjectModeDecorationBuildsWithoutAReport)
{
    LoadSampleGame();
    Core::resourceManager.LoadResourceFile("Resources.xml");
    Core::EffectLibrary::LoadEffects("effects/Decorations.xml", "Common");
    // The global names the file that LoadDecorations reads, so it is set first, and the root is
    // fetched only after the load.
    gameInfo.setGlobalString("Decorations", "ISpyDecorations.xml");
    gameInfo.LoadDecorations();
    rapidxml::xml_node<char>* root = gameInfo.GetDecorationsRoot();
    ASSERT_NE(root, nullptr);
    int built = 0;
    for (auto element = root->first_node(); element; element = element->next_sibling()) {
        StandingBeauty decoration(element, Xml::ReadString(element, "t"), element->name(), "");
        EXPECT_GT(decoration.GetWidth(), 0.0f) << element->name();
        EXPECT_FALSE(decoration.GetFishPoints().empty()) << element->name();
        decoration.Update(0.0f);
        ++built;
    }
    // The exact count keeps an empty document from passing with a loop that never ran. It changes
    // with the number of decorations in the file.
    EXPECT_EQ(built, 4);
    EXPECT_EQ(Logged().find("Decorations.xml error"), std::string::npos) << Logged();
    EXPECT_EQ(Logged().find("ASSERTION"), std::string::npos) << Logged();
    EXPECT_EQ(Logged().find("\" not found"), std::string::npos) << Logged();
}

}  // namespace
