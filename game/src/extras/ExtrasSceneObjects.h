#pragma once

#include "extras/ExtrasWidget.h"
#include "extras/WaterPlant.h"
#include "fish/PanelFish.h"

#include "core/math/Vector3.h"

// A swaying plant of the extras scene at its depth.
class ExtrasWidget::Plant : public ExtrasWidget::GraphicsObject {
public:
    Plant(const Xml::TiXmlElement& element, float depth);
    void Draw() override { plant.Draw(); }
    void Update(float dt) override { plant.Update(dt); }
    float GetDepth() const override { return depth; }
    const WaterPlant& GetPlant() const { return plant; }

private:
    WaterPlant plant;
    float depth;
};

// A live fish of the extras scene, swimming idly below the water line and
// drawn in the aquarium's perspective; its depth is its z.
class ExtrasWidget::Fish : public ExtrasWidget::GraphicsObject {
public:
    Fish(int kind, const math::Vector3& position, const math::Vector3& direction, int waterLevel);
    void Draw() override;
    void Update(float dt) override;
    float GetDepth() const override;
    const PanelFish& GetPanelFish() const { return panelFish; }

private:
    PanelFish panelFish;
};
