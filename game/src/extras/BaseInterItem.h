#pragma once

#include "core/Xml.h"
#include "core/math/IPoint.h"

// An item of a screen read from a layer element with its place ("x", "y"):
// it draws and advances itself; the base does neither.
class BaseInterItem {
public:
    explicit BaseInterItem(const Xml::TiXmlElement& element);
    virtual ~BaseInterItem();
    BaseInterItem(const BaseInterItem&) = delete;
    BaseInterItem& operator=(const BaseInterItem&) = delete;

    virtual void Draw() {}
    virtual void Update(float dt) { (void)dt; }

    const IPoint& GetPosition() const { return position; }

protected:
    IPoint position;
};
