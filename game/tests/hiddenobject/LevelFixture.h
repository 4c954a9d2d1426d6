/*
 * Test base for loading levels: the constructor puts a picture, a difficulty file and level
 * parameters in place, then Load writes a level's text to the path in the description and has the
 * field read it. Tests look at the outcome through Ids and Item. The parameters outlive a single
 * test, so the destructor resets them.
 */
#pragma once

#include "FieldFixture.h"

#include "core/math/Random.h"
#include "fixtures/PictureWriters.h"
#include "fixtures/RecordingDeviceScope.h"
#include "hiddenobject/ISpyDefinitions.h"
#include "hiddenobject/LevelDescription.h"

#include <png.h>

#include <string>
#include <vector>

// A field that loads level files of the test's own: a 16x8 picture "pic.png",
// a difficulty file and level parameters that keep every item of the scene.
inline const char* const kComplexities = "<root><Sprite complex='0.5' name='apple'/><Sprite complex='1' name='lamp'/></root>";

class LevelLoadTest : public FieldTest {
protected:
    LevelLoadTest()
    {
        std::vector<std::uint8_t> pixels(16 * 8 * 4, 0xFF);
        PictureWriters::WritePng(install.File("pic.png"), 16, 8, PNG_COLOR_TYPE_RGBA, 8, pixels);
        description.id = "a";
        description.path = "ISpy/Levels/a.xml";
        Install("ISpy/Levels/complex/a_complex.xml", kComplexities);
        VariableSet& parameters = GameInfoTestAccess::ISpyParameters();
        parameters.setInt("Money_Base", 12);
        parameters.setInt("Money_Random", 0);
        parameters.setInt("interestingCount", 0);
        parameters.setFloat("complexMin", 0.0f);
        parameters.setFloat("complexMax", 1.0f);
        parameters.setFloat("randomHintDelay", 30.0f);
        // The choice of the items to find keeps every item of these scenes.
        parameters.setInt("itemsToFind", 10);
        parameters.setInt("groupsOnLevel", 1);
        parameters.setFloat("Group_Coeff", 1.0f);
        // A fixed seed makes the random choices repeat from run to run.
        Core::SeedRand(7);
    }
    // Clear runs in the destructor body, before the members are destroyed, so the recording device
    // is still there while the field lets go of its level.
    ~LevelLoadTest() override
    {
        field->Clear();
        GameInfoTestAccess::ISpyParameters().reset();
    }

    void Load(const std::string& text, int kind = ISpyLevelKind::Normal)
    {
        Install(description.path, text);
        field->LoadLevel(description, kind, false);
    }

    static std::vector<std::string> Ids(const std::vector<std::shared_ptr<ISpySprite>>& list)
    {
        std::vector<std::string> ids;
        for (const auto& object : list)
            ids.push_back(object->id);
        return ids;
    }
    // Gives the first match, or null if no item has this id, so check the result before using it.
    std::shared_ptr<ISpyItem> Item(const std::string& id) const
    {
        for (const auto& item : field->allItems)
            if (item->id == id)
                return item;
        return nullptr;
    }

    RecordingDeviceScope recording;
    LevelDescription description;
};

