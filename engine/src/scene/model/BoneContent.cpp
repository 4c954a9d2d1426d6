/*
 * Keeps a bone's offset matrix and vertex weights in one separately allocated block; weights are
 * appended in call order, repeated vertices included.
 */
#include "scene/model/BoneContent.h"

namespace SceneGraph {

BoneContent::BoneContent(const math::Matrix4& offset) : content(std::make_shared<Content>())
{
    content->offset = offset;
}

std::shared_ptr<BoneContent> BoneContent::Clone() const
{
    return std::make_shared<BoneContent>(*this);
}

void BoneContent::AddWeight(int vertex, float weight)
{
    content->weights.emplace_back(vertex, weight);
}

}  // namespace SceneGraph
