#pragma once

#include "core/math/Color.h"
#include "core/math/IPoint.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISpySprite;
class Message;

// The property window of one scene object. The field keeps one per object,
// in the order of its objects. This form is inert: it only remembers its
// object; the level editor installs its own windows through make.
class EditorObjectWindow {
public:
    virtual ~EditorObjectWindow() = default;
    virtual void Init(std::shared_ptr<ISpySprite> shown, const std::string& text)
    {
        object = std::move(shown);
        (void)text;
    }
    virtual void AcceptMessage(const Message&) {}
    virtual void Draw() {}
    virtual void MouseMove(const IPoint&) {}
    virtual void MouseDoubleClick(const IPoint&) {}
    // True when the window takes the press.
    virtual bool MouseDown(const IPoint&) { return false; }
    virtual void Update(float) {}
    // Torn down before the field lets go of it.
    virtual void Release() { object.reset(); }

    std::shared_ptr<ISpySprite> object;

    // Makes a window for the field; the inert form unless replaced.
    static std::function<std::shared_ptr<EditorObjectWindow>()> make;
};

// The editor's yes-or-no question. "Yes" sends its answer command as a
// "Command" message to the screen widget, which hands it to the field.
class EditQuestionBox {
public:
    virtual ~EditQuestionBox() = default;
    virtual void Ask(const std::string& question, const IPoint& place, const Color& colour,
                     const std::string& answerCommand);
    virtual void Draw() {}
    // True when the box takes the press.
    virtual bool MouseDown(const IPoint&) { return false; }
    // The "Yes" button: the box closes and sends its command.
    void Yes();
    void Cancel() { shown = false; }
    bool IsShown() const { return shown; }
    const std::string& GetQuestion() const { return question; }

private:
    bool shown = false;
    std::string question;
    std::string command;
};

// The editor's picker of scene objects: bound to the field's objects and its
// selected index. The wheel steps the selection within the objects; this
// form shows nothing and takes no press. The level editor installs its own
// through make.
class ObjectListView {
public:
    virtual ~ObjectListView() = default;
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

    static std::function<std::shared_ptr<ObjectListView>()> make;

protected:
    int* selected = nullptr;
    const std::vector<std::shared_ptr<ISpySprite>>* objects = nullptr;
};
