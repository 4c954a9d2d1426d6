#pragma once

#include "core/math/IPoint.h"

#include <memory>
#include <string>

#include <rapidxml/rapidxml.hpp>

class Message;

// One page of the showcase: something shown on its own, driven by the
// frame step and fed the pointer (logical screen points, y up). A page is
// described by a "Page" element of the pages file; its "type" chooses the
// class (MakePage) and the class reads the rest of the element.
class ShowcasePage {
public:
    explicit ShowcasePage(const rapidxml::xml_node<char>* element);
    virtual ~ShowcasePage();
    ShowcasePage(const ShowcasePage&) = delete;
    ShowcasePage& operator=(const ShowcasePage&) = delete;

    // The page becomes the one shown, or stops being it.
    virtual void Open();
    virtual void Close();
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual void MouseMove(const IPoint& point);
    virtual void MouseDown(const IPoint& point);
    virtual void MouseUp(const IPoint& point);
    // Every message the screen delivers while the page is shown (the
    // messages its controls post among them).
    virtual void AcceptMessage(const Message& message);
    // Every key typed while the page is shown: "KeyPress", data the code as
    // the window sends it.
    virtual void KeyPress(const Message& key);

    const std::string& GetName() const { return name; }
    const std::string& GetTitle() const { return title; }

private:
    std::string name;   // "name"
    std::string title;  // "title", else the name
};

// The page of the element's "type"; null (logged) for a type no page class has.
std::unique_ptr<ShowcasePage> MakePage(const rapidxml::xml_node<char>* element);
