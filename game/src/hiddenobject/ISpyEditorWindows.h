#pragma once

#include "core/math/Color.h"
#include "core/math/IPoint.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISpyField;
class ISpySprite;
class Message;

// The property window of one scene object as the field uses it. The field
// keeps one per object, in the order of its objects. This form is inert: it
// only remembers its object; the level editor installs its own windows
// through make.
class FieldObjectWindow {
public:
    virtual ~FieldObjectWindow() = default;
    // Rebuilds the window for the object; a non-empty typeOverride replaces
    // the object's own type.
    virtual void SetObject(std::shared_ptr<ISpySprite> shown, const std::string& typeOverride)
    {
        object = std::move(shown);
        (void)typeOverride;
    }
    virtual void AcceptMessage(const Message&) {}
    virtual void Draw() {}
    virtual void MouseMove(const IPoint&) {}
    virtual void MouseDoubleClick(const IPoint&) {}
    // True when the window takes the press.
    virtual bool MouseDown(const IPoint&) { return false; }
    virtual void MouseUp(const IPoint&) {}
    virtual void Update(float) {}
    // Emptied before the field lets go of it.
    virtual void Clear() { object.reset(); }

    std::shared_ptr<ISpySprite> object;

    // Makes a window for the field; the inert form unless replaced.
    static std::function<std::shared_ptr<FieldObjectWindow>(ISpyField&)> make;
};

// The editor's yes-or-no question as the field uses it. "Yes" sends the
// command as a "Command" message to the screen widget, which hands it to the
// field. This form only remembers the question; the level editor installs
// its dialog through make.
class FieldConfirmBox {
public:
    virtual ~FieldConfirmBox() = default;
    virtual void Open(const std::string& answerCommand, const std::string& text, const Color& colour,
                      const IPoint& corner)
    {
        command = answerCommand;
        question = text;
        (void)colour;
        (void)corner;
        visible = true;
    }
    virtual void Draw() {}
    // True when the box takes the press.
    virtual bool MouseDown(const IPoint&) { return false; }
    virtual void MouseUp(const IPoint&) {}
    void Cancel() { visible = false; }
    bool IsShown() const { return visible; }
    const std::string& GetQuestion() const { return question; }

    static std::function<std::shared_ptr<FieldConfirmBox>()> make;

protected:
    bool visible = false;
    std::string question;
    std::string command;
};

// The editor's picker of scene objects as the field uses it: bound to the
// field's objects and its selected index. The wheel steps the selection
// within the objects; this form shows nothing and takes no press. The level
// editor installs its list through make.
class FieldObjectList {
public:
    virtual ~FieldObjectList() = default;
    void Bind(int* selectedIndex, const std::vector<std::shared_ptr<ISpySprite>>* sceneObjects)
    {
        selected = selectedIndex;
        objects = sceneObjects;
    }
    // True when the press picked an object (the selected index may change).
    virtual bool Click(const IPoint&) { return false; }
    // The selection moves by -delta, kept within the objects.
    virtual void Wheel(int delta);
    virtual void Update(float) {}
    virtual void Draw() {}

    static std::function<std::shared_ptr<FieldObjectList>()> make;

protected:
    int Count() const { return objects ? int(objects->size()) : 0; }

    int* selected = nullptr;
    const std::vector<std::shared_ptr<ISpySprite>>* objects = nullptr;
};
