#pragma once

#include "../state/GameFilesFixture.h"

#include "hiddenobject/ISpyField.h"
#include "hiddenobject/ISpyItem.h"
#include "sprites/DisplayObject2D.h"

#include <memory>
#include <string>

// A picture that takes presses inside its rectangle.
class RectPicture : public DisplayObject2D {
public:
    explicit RectPicture(const IRect& area) : DisplayObject2D("picture", "", FPoint()), area(area) {}

    bool MouseDown(const IPoint& p) override
    {
        return p.x >= area.x && p.x < area.x + area.width && p.y >= area.y && p.y < area.y + area.height;
    }

    IRect area;
};

// A hidden-object field over an install folder of its own, with an active
// player and the field's settings file.
class FieldTest : public GameFilesTest {
protected:
    FieldTest()
    {
        // The field's clocks are static: another suite's field may have left them running.
        ISpyField::statSeconds = 0.0f;
        ISpyField::sceneClock = 0.0f;
        ActivePlayer();
        Install("ISpySettings.xml", "<ISpySettings><Editor/></ISpySettings>");
        field = std::make_shared<ISpyField>();
        field->Reset();
        field->levelFinished = 0;
    }
    ~FieldTest() override
    {
        field.reset();
        ISpyField::statSeconds = 0.0f;
        ISpyField::sceneClock = 0.0f;
    }

    // A findable item over the rectangle, listed for clicks.
    std::shared_ptr<ISpyItem> ListItem(const IRect& area, bool inGroup = false)
    {
        auto item = std::make_shared<ISpyItem>(std::make_shared<RectPicture>(area));
        item->displayName = "item";
        item->hasGroup = inGroup;
        field->objects.push_back(item);
        field->items.push_back(item);
        field->allItems.push_back(item);
        field->listItems.push_back(item);
        return item;
    }

    std::shared_ptr<ISpyField> field;
};
