#pragma once

#include "sprites/VisualObject.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

// One piece of a decoration's state: one "item" element of
// "Decorations.xml". Its position ("x", "y", default 0) lies on the base
// picture's pixel grid, the frame the decoration draws its pieces in.
class BaseBeauty : public VisualObject {
public:
    explicit BaseBeauty(const rapidxml::xml_node<char>* element);

    void Update(float) override {}
    // Starts the piece's animation again (effects).
    virtual void Restart() {}
    // "static", "effect" or "mesh": the item's "t".
    virtual std::string GetTypeName() const = 0;
    // Writes "t", and "x" and "y" when either is not 0; each kind adds its own.
    virtual void WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const;
    // The developer overlay's size label; empty for most kinds.
    virtual std::string GetEditLabel() const { return std::string(); }

    const IPoint& GetOffset() const { return position; }
    void MoveOffset(const IPoint& shift);

protected:
    IPoint position;
};

// Gives the device's current shader program, when there is one, the device's
// "mViewProj", "mModel" and "mModelViewProj" matrices, each only when the
// program has a constant of that name.
void SetBeautyShaderMatrices();
