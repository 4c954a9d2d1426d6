/*
 * Holds what the pieces of a decoration share: an offset, read from and written back to XML, and
 * the matrix set-up for shaders, which does nothing without a device or a current program.
 */
#include "decor/BaseBeauty.h"

#include "decor/DecorationXml.h"

#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/ShaderProgram.h"

BaseBeauty::BaseBeauty(const rapidxml::xml_node<char>* element)
    : position(Xml::ReadIntOr(element, "x", 0), Xml::ReadIntOr(element, "y", 0))
{
}

void BaseBeauty::WriteDescription(rapidxml::xml_node<char>* element, rapidxml::memory_pool<char>& pool) const
{
    SetDecorationAttribute(element, pool, "t", GetTypeName());
    // The pair is written together or not at all: (0, 5) writes both, and (0, 0) relies on the
    // constructor's default of 0.
    if (position.x != 0 || position.y != 0) {
        SetDecorationAttribute(element, pool, "x", position.x);
        SetDecorationAttribute(element, pool, "y", position.y);
    }
}

void BaseBeauty::MoveOffset(const IPoint& shift)
{
    position.x += shift.x;
    position.y += shift.y;
}

void SetBeautyShaderMatrices()
{
    Render::ShaderProgram* program = Render::device ? Render::device->GetShaderProgram() : nullptr;
    if (!program)
        return;
    const math::Matrix4 matrices[] = {Render::device->GetViewProjectionMatrix(), Render::device->GetWorldMatrix(),
                                      Render::device->GetWorldViewProjectionMatrix()};
    // Names and matrices pair by index, so both lists must keep the same order.
    const char* const names[] = {"mViewProj", "mModel", "mModelViewProj"};
    for (int i = 0; i < 3; ++i)
        if (program->HasVertexConstant(names[i]))
            program->SetVertexConstant(names[i], matrices[i].m, 16);
}
