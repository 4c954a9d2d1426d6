/*
 * Turns the Direct3D 9 state the device has recorded into GL state and issues the draw calls. A
 * draw that is not gathered first flushes the waiting triangles, then points the vertex attributes
 * at its data and calls PrepareDraw, which refreshes the framebuffer, fixed state, program,
 * uniforms and textures. Triangle lists and strips from memory go through AppendToBatch and reach
 * GL in FlushBatch. Dirty flags, version numbers and the cache in the shared state and gl objects
 * let unchanged work be skipped. FlushBatch draws with the state as it stands, apart from the
 * world matrix it saved, so a state change has to flush before it writes.
 */
#include "render/gl/GlDeviceState.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "render/gl/GlCheck.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Render::Gl {

namespace {

// Locations 0 to 4 hold position, blend weights, matrix indices, normal and diffuse colour; 5 to
// 12 are left for up to eight texture coordinate sets.
constexpr int kAttributeCount = 13;
// A gathered batch is drawn once it holds this much (its indices are 16-bit).
constexpr std::size_t kMaxBatchBytes = std::size_t(4) << 20;
// A 16-bit index reaches vertices 0 to 65535, hence 65536 of them.
constexpr int kMaxBatchVertices = 65536;

// The table is in the order of Direct3D's values, which start at 1: value 4 becomes index 3,
// GL_LEQUAL. The subtraction is unsigned, so 0 wraps to a huge index and, like a value above 8,
// gives GL_ALWAYS.
GLenum ToGl(Cmp cmp)
{
    static const GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    const auto index = static_cast<std::uint32_t>(cmp) - 1;
    return index < 8 ? table[index] : GL_ALWAYS;
}

// Same scheme as for Cmp: value 5 becomes index 4, GL_SRC_ALPHA. Zero and values above 10 fall
// back to GL_ONE.
GLenum ToGl(Blend blend)
{
    static const GLenum table[] = {GL_ZERO,      GL_ONE,           GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    const auto index = static_cast<std::uint32_t>(blend) - 1;
    return index < 10 ? table[index] : GL_ONE;
}

GLint ToGl(Address address)
{
    // Modes other than Clamp and Mirror repeat the texture.
    switch (address) {
    case Address::Clamp: return GL_CLAMP_TO_EDGE;
    case Address::Mirror: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

GLint MinFilter(Filter min, Filter mip)
{
    // GL packs the minifying and the mip filter into one value, so the two Direct3D settings are
    // combined here. Any min filter but Linear counts as nearest, and any mip filter but Point and
    // Linear samples the base level without mipmaps.
    const bool linear = min == Filter::Linear;
    switch (mip) {
    case Filter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case Filter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// The GL primitive and vertex count of a Direct3D primitive count; false
// for a type that draws nothing.
bool ToGlPrimitive(PrimitiveType type, int count, GLenum& mode, int& vertices)
{
    // When this returns false, mode and vertices are left unset, so callers must test the result
    // before using them.
    if (count <= 0)
        return false;
    // Lists take separate vertices for each primitive, strips and fans share them: four triangles
    // need 12 vertices as a list but 6 as a strip. DrawIndexedPrimitive uses the same number as
    // its index count.
    switch (type) {
    case PrimitiveType::PointList: mode = GL_POINTS; vertices = count; return true;
    case PrimitiveType::LineList: mode = GL_LINES; vertices = 2 * count; return true;
    case PrimitiveType::LineStrip: mode = GL_LINE_STRIP; vertices = count + 1; return true;
    case PrimitiveType::TriangleList: mode = GL_TRIANGLES; vertices = 3 * count; return true;
    case PrimitiveType::TriangleStrip: mode = GL_TRIANGLE_STRIP; vertices = count + 2; return true;
    case PrimitiveType::TriangleFan: mode = GL_TRIANGLE_FAN; vertices = count + 2; return true;
    }
    return false;
}

void SetColour(int location, std::uint32_t argb)
{
    // Splits 0xAARRGGBB into GL's red, green, blue, alpha order, each scaled to 0..1: 0x80FF0000
    // gives (1, 0, 0, 0.502). The alpha shift needs no mask because argb is unsigned.
    glUniform4f(location, ((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                (argb >> 24) / 255.0f);
}

void SetColour(int location, const ColorValue& c)
{
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

bool BatchWorldIsCurrent(const math::Matrix4& batchWorld, const math::Matrix4& current)
{
    // An exact comparison of all elements, with no tolerance: a tiny difference in offset still
    // counts as another matrix, and the vertices are then moved to match.
    return std::equal(std::begin(batchWorld.m), std::end(batchWorld.m), std::begin(current.m));
}

}  // namespace

// Walks the vertex in Direct3D's fixed order of parts, adding up byte offsets. Position, diffuse
// and one texture coordinate set give offsets 0, 12 and 16 and a stride of 24. A part that is
// absent leaves its field at the default, and SetVertexAttributes takes a negative offset to mean
// absent.
VertexLayout LayoutOf(std::uint32_t fvf)
{
    VertexLayout layout;
    // The position's three floats take the first 12 bytes.
    int offset = 12;
    const std::uint32_t position = fvf & Fvf::PositionMask;
    // The position codes from Xyzb1 to Xyzb5 rise in steps of two, so Xyzb1 (6) gives 1 and Xyzb3
    // (10) gives 3. Other position codes carry no blend values.
    const int betas = position >= Fvf::Xyzb1 && position <= Fvf::Xyzb5 ? static_cast<int>(position - 4) / 2 : 0;
    if (betas > 0) {
        layout.weightsOffset = offset;
        // The last beta then holds four byte-sized matrix indices in place of a float weight. With
        // Xyzb3 that leaves two weights at 12 and 16, the indices at 20, and the next part at 24.
        if (fvf & Fvf::LastBetaUByte4) {
            layout.weights = betas - 1;
            layout.indicesOffset = offset + 4 * (betas - 1);
        } else {
            // A vertex attribute has at most four components, so a fifth weight is not passed on;
            // the offset below still steps over all of the betas.
            layout.weights = std::min(betas, 4);
        }
        offset += 4 * betas;
    }
    if (fvf & Fvf::Normal) {
        layout.normalOffset = offset;
        offset += 12;
    }
    if (fvf & Fvf::Diffuse) {
        layout.diffuseOffset = offset;
        offset += 4;
    }
    // The specular colour is not fed to the shaders, but its four bytes must be counted or the
    // texture coordinates after it would be read from the wrong place.
    if (fvf & Fvf::Specular)
        offset += 4;
    // Each set is taken as two floats, eight bytes, both here and in SetVertexAttributes.
    layout.texCoordSets = static_cast<int>((fvf & Fvf::TexCountMask) >> Fvf::TexCountShift);
    layout.texCoordOffset = offset;
    layout.stride = offset + 8 * layout.texCoordSets;
    return layout;
}

// Gathers what decides the generated program's shape, leaving values such as colours and matrices
// to UploadUniforms. A setting that has no effect in the current state stays at the key's default,
// so states differing only in it share one program.
PipelineKey Device::BuildKey() const
{
    const State& s = *state;
    PipelineKey key;
    key.fvf = s.fvf;
    key.lighting = s.Render(RenderState::Lighting) != 0;
    // Light types are recorded only while lighting is on, so enabling or changing a light in unlit
    // drawing does not ask for another program.
    for (int i = 0; key.lighting && i < kMaxLights; ++i)
        if (s.lightEnabled[i])
            key.lightTypes[i] = static_cast<std::uint8_t>(s.lights[i].type);
    const VertexLayout layout = LayoutOf(s.fvf);
    const std::uint32_t blend = s.Render(RenderState::VertexBlend);
    // Blend values 1 to 3 count weights, and the last matrix takes the remainder, so two weights
    // mean three matrices. Without weights in the vertex format, blending is left out of the key.
    if (blend != static_cast<std::uint32_t>(VertexBlendFlags::Disable) && blend <= 3 && layout.weights > 0) {
        key.blendMatrices = static_cast<std::uint8_t>(blend + 1);
        key.indexedBlend = s.Render(RenderState::IndexedVertexBlendEnable) && layout.indicesOffset >= 0;
    }
    // Table fog takes precedence: the vertex mode is read only when the table mode is zero, so at
    // most one of the two is set.
    if (s.Render(RenderState::FogEnable)) {
        key.fogTableMode = static_cast<std::uint8_t>(s.Render(RenderState::FogTableMode));
        if (!key.fogTableMode)
            key.fogVertexMode = static_cast<std::uint8_t>(s.Render(RenderState::FogVertexMode));
    }
    if (s.Render(RenderState::AlphaTestEnable))
        key.alphaFunc = static_cast<std::uint8_t>(s.Render(RenderState::AlphaFunc));
    key.clipPlaneMask = static_cast<std::uint8_t>(s.Render(RenderState::ClipPlaneEnable));
    // Stages count up to the first whose colour operation is Disable; later ones are ignored even
    // if they are set up. PrepareDraw also uses this count to decide how many textures to bind.
    int count = 0;
    for (; count < kMaxTextureStages; ++count) {
        const std::uint32_t* st = s.stage[count];
        if (st[static_cast<int>(StageState::ColorOp)] == static_cast<std::uint32_t>(TextureOp::Disable))
            break;
        StageKey& stage = key.stages[count];
        stage.colorOp = static_cast<std::uint8_t>(st[static_cast<int>(StageState::ColorOp)]);
        stage.colorArg1 = static_cast<std::uint8_t>(st[static_cast<int>(StageState::ColorArg1)]);
        stage.colorArg2 = static_cast<std::uint8_t>(st[static_cast<int>(StageState::ColorArg2)]);
        stage.alphaOp = static_cast<std::uint8_t>(st[static_cast<int>(StageState::AlphaOp)]);
        stage.alphaArg1 = static_cast<std::uint8_t>(st[static_cast<int>(StageState::AlphaArg1)]);
        stage.alphaArg2 = static_cast<std::uint8_t>(st[static_cast<int>(StageState::AlphaArg2)]);
        // The coordinate settings matter only to a stage that samples, so a stage without a
        // texture keeps their defaults while its operations and arguments stay in the key.
        if (!s.textures[count])
            continue;
        stage.texture = s.textures[count]->GetKind();
        // One state value holds both the number of the coordinate set and, in higher bits, the
        // flag that generates coordinates from the camera-space position.
        const std::uint32_t index = st[static_cast<int>(StageState::TexCoordIndex)];
        stage.coordSet = static_cast<std::uint8_t>(index & TexCoord::IndexMask);
        stage.cameraSpaceCoords = (index & TexCoord::CameraSpacePosition) != 0;
        const std::uint32_t transform = st[static_cast<int>(StageState::TextureTransformFlags)];
        // The low byte is the count of transformed coordinates; the projection flag lies above it
        // and is read separately.
        stage.transformCount = static_cast<std::uint8_t>(transform & 0xFF);
        stage.projected = (transform & TextureTransform::Projected) != 0;
    }
    key.stageCount = static_cast<std::uint8_t>(count);
    NarrowKeyForShaders(key);
    return key;
}

// A game shader replaces its stage whole: what only that stage of the fixed
// pipeline used leaves the key, so that one program serves every such state.
// User clip planes are not run beside a game shader, and neither is fog but
// in one case: beside a game vertex stage with table fog off, the fixed
// pixel stages blend in the fog colour by the stage's fog factor
// (vFogFactor), as Direct3D does with a vertex shader's fog output.
void Device::NarrowKeyForShaders(PipelineKey& key) const
{
    const Shader* vertex = state->vertexShader;
    const Shader* pixel = state->pixelShader;
    if (!vertex && !pixel)
        return;
    // The serials keep programs of different game shaders apart; 0 stands for the fixed stage.
    key.vertexShader = vertex ? vertex->GetSerial() : 0;
    key.pixelShader = pixel ? pixel->GetSerial() : 0;
    // This has to be worked out before the next line clears the table mode it depends on.
    const bool vertexStageFog = vertex && !pixel && state->Render(RenderState::FogEnable) && !key.fogTableMode;
    key.fogTableMode = 0;
    key.fogVertexMode = vertexStageFog ? static_cast<std::uint8_t>(FogMode::Linear) : 0;
    if (vertex) {
        // These fields describe the fixed vertex stage. Clearing them lets one linked program
        // serve the same game shader whatever the vertex format, lights or blending are; the
        // attribute pointers still follow the real vertex format.
        key.fvf = 0;
        key.lighting = 0;
        std::fill(std::begin(key.lightTypes), std::end(key.lightTypes), std::uint8_t(0));
        key.blendMatrices = 0;
        key.indexedBlend = 0;
        key.clipPlaneMask = 0;
        for (StageKey& stage : key.stages) {
            stage.coordSet = 0;
            stage.cameraSpaceCoords = 0;
        }
    }
    if (pixel) {
        // Only the colour and alpha operations belong to the pixel stage alone. The texture kind,
        // transform count and projection flag stay in the key.
        for (StageKey& stage : key.stages) {
            stage.colorOp = stage.colorArg1 = stage.colorArg2 = 0;
            stage.alphaOp = stage.alphaArg1 = stage.alphaArg2 = 0;
        }
    }
}

bool Device::DrawAllowed() const
{
    // The message is logged once per run, since a program that draws outside a scene would
    // probably do so in every frame.
    if (!inScene) {
        static bool reported = false;
        if (!reported)
            Core::LogError("GL device: drawing outside BeginScene/EndScene is ignored");
        reported = true;
    }
    // A false result does not tell the caller why. The draw calls return InvalidCall when no scene
    // is open, and Ok when the device is lost or window drawing is dropped, so the game carries on
    // as if it had drawn.
    return cooperation == Cooperation::Ok && inScene &&
           !(windowDrawsDropped && IsWindowSurface(state->renderTarget));
}

void Device::ApplyFixedState()
{
    const State& s = *state;
    const Viewport& v = s.viewport;
    // Direct3D gives the viewport's top edge, GL wants the lower one; TargetRowY converts it for
    // the current target.
    glViewport(v.x, TargetRowY(v.y, v.height), v.width, v.height);
    glDepthRange(v.minZ, v.maxZ);
    // Without a depth surface nothing is depth-tested (the window's own depth
    // buffer stays out of drawing that has none).
    if (s.Render(RenderState::ZEnable) && s.depthStencil) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(ToGl(static_cast<Cmp>(s.Render(RenderState::ZFunc))));
        glDepthMask(s.Render(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    } else {
        // GL writes no depth while the test is disabled, so the depth mask need not be touched
        // here.
        glDisable(GL_DEPTH_TEST);
    }
    // Drawing into a top-down surface is flipped vertically, which turns
    // Direct3D's clockwise into GL's counter-clockwise.
    const auto cull = static_cast<Cull>(s.Render(RenderState::CullMode));
    if (cull == Cull::Cw || cull == Cull::Ccw) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Direct3D names the winding to cull, GL the winding that is the front. For Cull::Cw on a
        // flipped surface the culled triangles arrive counter-clockwise, so the front is GL_CW; on
        // the window's framebuffer nothing is flipped and it is GL_CCW.
        glFrontFace((cull == Cull::Cw) != RendersToWindow() ? GL_CW : GL_CCW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    if (s.Render(RenderState::AlphaBlendEnable))
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(ToGl(static_cast<Blend>(s.Render(RenderState::SrcBlend))),
                ToGl(static_cast<Blend>(s.Render(RenderState::DestBlend))));
    // Bits 0 to 3 enable red, green, blue and alpha, so a mask of 7 writes colour and leaves alpha
    // alone.
    const std::uint32_t mask = s.Render(RenderState::ColorWriteEnable);
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    const std::uint32_t planes = s.Render(RenderState::ClipPlaneEnable);
    for (int i = 0; i < kMaxClipPlanes; ++i) {
        if (planes & (1u << i))
            glEnable(GL_CLIP_DISTANCE0 + i);
        else
            glDisable(GL_CLIP_DISTANCE0 + i);
    }
    state->fixedDirty = false;
}

void Device::UploadUniforms(Program& p)
{
    State& s = *state;
    // Uniform values live in the program object, so each program remembers the version of each
    // group it was last given. A program that returns after others were used uploads just the
    // groups that changed meanwhile. The call records the new version at once, so the caller must
    // then do the upload.
    auto stale = [&](Program::Group group) {
        if (p.versions[group] == s.versions[group])
            return false;
        p.versions[group] = s.versions[group];
        return true;
    };
    if (stale(Program::Transforms)) {
        // A program that blends vertices needs the world matrices apart and multiplies in the
        // shader; the others get products made once here on the CPU.
        if (p.worlds >= 0) {
            glUniformMatrix4fv(p.worlds, kMaxBlendMatrices, GL_FALSE, s.worlds[0].m);
            glUniformMatrix4fv(p.view, 1, GL_FALSE, s.view.m);
            glUniformMatrix4fv(p.projection, 1, GL_FALSE, s.projection.m);
        } else {
            math::Matrix4 worldView, worldViewProj;
            // The matrices are for row vectors, so the products run world, view, projection from
            // left to right. Their row-by-row storage is what GL reads as columns for column
            // vectors, which is why no transpose is requested.
            s.worlds[0].Multiply(s.view, worldView);
            worldView.Multiply(s.projection, worldViewProj);
            glUniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, worldViewProj.m);
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, worldView.m);
            glUniformMatrix4fv(p.world, 1, GL_FALSE, s.worlds[0].m);
            if (p.normalMatrix >= 0) {
                // Normals go through the inverse transpose of the world-view part.
                math::Matrix4 inverse;
                worldView.Inverse(inverse);
                // The entries are picked down the inverse's columns (0, 4, 8 first) because GL
                // fills a mat3 column by column, while Matrix4 stores rows.
                const float normal[9] = {inverse.m[0], inverse.m[4], inverse.m[8], inverse.m[1], inverse.m[5],
                                         inverse.m[9], inverse.m[2], inverse.m[6], inverse.m[10]};
                glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
            }
        }
    }
    if (stale(Program::Viewport)) {
        // Element 11 is what makes w depend on z, so it is zero for an orthographic projection.
        // This group therefore depends on the projection as well as on the viewport and the
        // target.
        const bool perspective = s.projection.m[11] != 0.0f;
        // y sign: -1 flips into a top-down surface, +1 keeps the window's bottom-up rows.
        const float ySign = RendersToWindow() ? 1.0f : -1.0f;
        // Normalised device coordinates span two units, so 1 / width is half a pixel: 1/640 for a
        // viewport 640 wide. It makes up for Direct3D 9 placing pixel centres on whole coordinates
        // and GL on halves. The max keeps an empty viewport from dividing by zero.
        glUniform4f(p.pixelOffset, 1.0f / std::max(1, s.viewport.width), -ySign / std::max(1, s.viewport.height),
                    perspective ? 1.0f : 0.0f, ySign);
    }
    if (stale(Program::Constants)) {
        SetColour(p.textureFactor, s.Render(RenderState::TextureFactor));
        // The reference stays on the 0..255 scale, and only its low byte counts.
        glUniform1f(p.alphaRef, static_cast<float>(s.Render(RenderState::AlphaRef) & 0xFF));
    }
    if (stale(Program::Fog)) {
        SetColour(p.fogColor, s.Render(RenderState::FogColor));
        // Render states are 32-bit integers; these three carry the bits of a float, so they are
        // reinterpreted, not converted.
        glUniform4f(p.fogParams, BitsFloat(s.Render(RenderState::FogStart)), BitsFloat(s.Render(RenderState::FogEnd)),
                    BitsFloat(s.Render(RenderState::FogDensity)), 0.0f);
    }
    // The version is recorded even when the program has no light uniforms, which then saves the
    // test on its later draws.
    if (stale(Program::Lights) && p.lightDiffuse >= 0) {
        SetColour(p.ambient, s.Render(RenderState::Ambient));
        SetColour(p.materialDiffuse, s.material.diffuse);
        SetColour(p.materialAmbient, s.material.ambient);
        SetColour(p.materialEmissive, s.material.emissive);
        float diffuse[kMaxLights][4], ambient[kMaxLights][4], position[kMaxLights][4], direction[kMaxLights][4];
        float attenuation[kMaxLights][4], spot[kMaxLights][4];
        // All lights are sent, enabled or not; the light types in the pipeline key decide which
        // ones the program was made for.
        for (int i = 0; i < kMaxLights; ++i) {
            const Light& light = s.lights[i];
            // Positions and directions go into camera space, so these uniforms depend on the view
            // matrix too and become outdated when it changes.
            const math::Vector3 at = math::Vector3(light.position[0], light.position[1], light.position[2]).Transform(s.view);
            const math::Vector3 towards =
                math::Vector3(light.direction[0], light.direction[1], light.direction[2]).TransformNormal(s.view);
            // One row for each uniform array. The spot row holds cosines of half the cone angles,
            // because theta and phi are full angles: a phi of 90 degrees gives cos 45, about
            // 0.707.
            const float values[6][4] = {{light.diffuse.r, light.diffuse.g, light.diffuse.b, light.diffuse.a},
                                        {light.ambient.r, light.ambient.g, light.ambient.b, light.ambient.a},
                                        {at.x, at.y, at.z, 1.0f},
                                        {towards.x, towards.y, towards.z, 0.0f},
                                        {light.attenuation0, light.attenuation1, light.attenuation2, light.range},
                                        {std::cos(light.theta / 2), std::cos(light.phi / 2), light.falloff, 0.0f}};
            std::copy(values[0], values[0] + 4, diffuse[i]);
            std::copy(values[1], values[1] + 4, ambient[i]);
            std::copy(values[2], values[2] + 4, position[i]);
            std::copy(values[3], values[3] + 4, direction[i]);
            std::copy(values[4], values[4] + 4, attenuation[i]);
            std::copy(values[5], values[5] + 4, spot[i]);
        }
        glUniform4fv(p.lightDiffuse, kMaxLights, diffuse[0]);
        glUniform4fv(p.lightAmbient, kMaxLights, ambient[0]);
        glUniform4fv(p.lightPosition, kMaxLights, position[0]);
        glUniform4fv(p.lightDirection, kMaxLights, direction[0]);
        glUniform4fv(p.lightAttenuation, kMaxLights, attenuation[0]);
        glUniform4fv(p.lightSpot, kMaxLights, spot[0]);
    }
    if (stale(Program::ClipPlanes))
        glUniform4fv(p.clipPlanes, kMaxClipPlanes, s.clipPlanes[0]);
    if (stale(Program::TextureMatrices))
        glUniformMatrix4fv(p.textureMatrices, kMaxTextureStages, GL_FALSE, s.textureMatrices[0].m);
    if (stale(Program::VertexConstants) && !p.constants.empty())
        UploadConstants(p, false);
    if (stale(Program::PixelConstants) && !p.constants.empty())
        UploadConstants(p, true);
}

void Device::BindStageTextures(int stageCount)
{
    State& s = *state;
    for (int i = 0; i < stageCount; ++i) {
        const Texture* texture = s.textures[i];
        // The cache compares GL names, so it must be told when a texture is bound or deleted
        // elsewhere; otherwise a needed bind would be skipped.
        if (texture && gl->cache.boundTextures[i] != texture->GetGlName()) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(texture->GetGlTarget(), texture->GetGlName());
            gl->cache.boundTextures[i] = texture->GetGlName();
            ++textureBinds;
        }
        // Filtering and wrapping live in a sampler object per stage, not in the texture, so
        // changing the texture needs no sampler calls. A dirty stage beyond stageCount keeps its
        // flag until a draw uses it.
        if (!s.samplerDirty[i])
            continue;
        const std::uint32_t* sampler = s.sampler[i];
        const unsigned name = gl->samplers[i];
        glSamplerParameteri(name, GL_TEXTURE_WRAP_S, ToGl(static_cast<Address>(sampler[static_cast<int>(SamplerState::AddressU)])));
        glSamplerParameteri(name, GL_TEXTURE_WRAP_T, ToGl(static_cast<Address>(sampler[static_cast<int>(SamplerState::AddressV)])));
        glSamplerParameteri(name, GL_TEXTURE_WRAP_R, ToGl(static_cast<Address>(sampler[static_cast<int>(SamplerState::AddressW)])));
        const auto mag = static_cast<Filter>(sampler[static_cast<int>(SamplerState::MagFilter)]);
        glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mag == Filter::Linear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER,
                            MinFilter(static_cast<Filter>(sampler[static_cast<int>(SamplerState::MinFilter)]),
                                      static_cast<Filter>(sampler[static_cast<int>(SamplerState::MipFilter)])));
        s.samplerDirty[i] = false;
    }
}

void Device::SetVertexAttributes(unsigned buffer, std::size_t offset, int stride)
{
    GlObjects::Cache& cache = gl->cache;
    // The pointers depend on these four values alone. They name the buffer object, not its
    // storage, so StreamData can refill the stream buffer and the pointers still hold.
    if (cache.attribBuffer == buffer && cache.attribOffset == offset && cache.attribFvf == state->fvf &&
        cache.attribStride == stride)
        return;
    cache.attribBuffer = buffer;
    cache.attribOffset = offset;
    cache.attribFvf = state->fvf;
    cache.attribStride = stride;
    const VertexLayout layout = LayoutOf(state->fvf);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the bind has to
    // come before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Arrays left enabled from another vertex format would read at offsets that mean nothing in
    // this one.
    for (int location = 0; location < kAttributeCount; ++location)
        glDisableVertexAttribArray(location);
    auto attribute = [&](int location, int size, GLenum type, bool normalise, int at) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalise ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + at));
    };
    attribute(0, 3, GL_FLOAT, false, 0);
    if (layout.weights > 0)
        attribute(1, layout.weights, GL_FLOAT, false, layout.weightsOffset);
    if (layout.indicesOffset >= 0)
        attribute(2, 4, GL_UNSIGNED_BYTE, false, layout.indicesOffset);
    if (layout.normalOffset >= 0)
        attribute(3, 3, GL_FLOAT, false, layout.normalOffset);
    // GL_BGRA reads the bytes blue, green, red, alpha, as a 0xAARRGGBB value lies in little-endian
    // memory, and normalising maps them to 0..1.
    if (layout.diffuseOffset >= 0)
        attribute(4, GL_BGRA, GL_UNSIGNED_BYTE, true, layout.diffuseOffset);
    for (int i = 0; i < layout.texCoordSets && i < kAttributeCount - 5; ++i)
        attribute(5 + i, 2, GL_FLOAT, false, layout.texCoordOffset + 8 * i);
}

// Brings GL in line with the recorded state; false means there is nothing to draw with, and
// callers then skip the GL draw. The vertex attributes are not its concern: callers set them
// beforehand.
bool Device::PrepareDraw()
{
    State& s = *state;
    if (!s.renderTarget)
        return false;
    if (s.framebufferDirty)
        AttachTo(gl->drawFramebuffer, s.renderTarget, s.depthStencil);
    if (s.fixedDirty)
        ApplyFixedState();
    if (s.keyDirty) {
        const PipelineKey key = BuildKey();
        s.program = programs->Get(key, s.vertexShader, s.pixelShader);
        // A game pixel shader samples whatever stages hold textures.
        s.activeStages = s.pixelShader ? kMaxTextureStages : key.stageCount;
        // Cleared even when no program was obtained, so a failed lookup is not repeated on every
        // draw but only once the key is marked dirty again.
        s.keyDirty = false;
    }
    if (!s.program)
        return false;
    // glUniform calls act on the program in use, so the switch must come before UploadUniforms.
    if (gl->cache.currentProgram != s.program->name) {
        glUseProgram(s.program->name);
        gl->cache.currentProgram = s.program->name;
    }
    UploadUniforms(*s.program);
    BindStageTextures(s.activeStages);
    return true;
}

Result Device::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
{
    if (!state->stream)
        return Err::InvalidCall;
    GLenum mode;
    int vertices;
    // A count of zero or less and a draw that is being dropped both succeed without drawing.
    if (!DrawAllowed() || !ToGlPrimitive(type, primitiveCount, mode, vertices))
        return inScene ? Err::Ok : Err::InvalidCall;
    // The gathered triangles were submitted earlier and must be drawn first. Flushing also
    // repoints the attributes at the stream buffer, so it has to precede SetVertexAttributes.
    FlushBatch();
    SetVertexAttributes(state->stream->GetGlName(), state->streamOffset, state->streamStride);
    if (!PrepareDraw())
        return Err::Ok;
    glDrawArrays(mode, startVertex, vertices);
    ++drawCalls;
    CheckGlError("glDrawArrays");
    return Err::Ok;
}

// The unnamed minIndex and vertexCount are range hints in Direct3D; GL's call here needs neither.
Result Device::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int, int, int startIndex, int primitiveCount)
{
    if (!state->stream || !state->indices)
        return Err::InvalidCall;
    GLenum mode;
    int indices;
    if (!DrawAllowed() || !ToGlPrimitive(type, primitiveCount, mode, indices))
        return inScene ? Err::Ok : Err::InvalidCall;
    FlushBatch();
    SetVertexAttributes(state->stream->GetGlName(), state->streamOffset, state->streamStride);
    if (!PrepareDraw())
        return Err::Ok;
    ++drawCalls;
    const bool wide = state->indices->Is32Bit();
    // Bound after the flush, which leaves its own index buffer bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->indices->GetGlName());
    // GL takes the start as a byte offset: startIndex 100 is byte 200 with 16-bit indices and byte
    // 400 with 32-bit ones. baseVertex is added to each index after it is fetched.
    glDrawElementsBaseVertex(mode, indices, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * (wide ? 4 : 2)),
                             baseVertex);
    CheckGlError("glDrawElementsBaseVertex");
    return Err::Ok;
}

// Each draw's data go to fresh storage of the stream buffer (the draws before
// keep theirs): a software driver needs no waiting and no copying for it.
void Device::StreamData(unsigned target, unsigned buffer, const void* data, std::size_t bytes)
{
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

Result Device::DrawPrimitiveUP(PrimitiveType type, int primitiveCount, const void* data, int stride)
{
    // This happens before the arguments are checked, so a refused call unsets the stream too;
    // DrawPrimitive then fails until a stream is set again.
    state->stream = nullptr;  // as Direct3D: stream 0 is unset by a draw from memory
    GLenum mode;
    int vertices;
    if (!data || stride <= 0)
        return Err::InvalidCall;
    if (!DrawAllowed() || !ToGlPrimitive(type, primitiveCount, mode, vertices))
        return inScene ? Err::Ok : Err::InvalidCall;
    // Both kinds become indexed triangles and can share one draw. Fans, lines and points are drawn
    // at once, after the batch, to keep the order of submission.
    if (type == PrimitiveType::TriangleList || type == PrimitiveType::TriangleStrip) {
        AppendToBatch(type, primitiveCount, static_cast<const std::uint8_t*>(data), stride);
        return Err::Ok;
    }
    FlushBatch();
    StreamData(GL_ARRAY_BUFFER, gl->streamBuffer, data, static_cast<std::size_t>(vertices) * stride);
    SetVertexAttributes(gl->streamBuffer, 0, stride);
    if (!PrepareDraw())
        return Err::Ok;
    glDrawArrays(mode, 0, vertices);
    ++drawCalls;
    CheckGlError("glDrawArrays (from memory)");
    return Err::Ok;
}

// The vertices join the batch as they are; a strip's triangles are indexed
// in the strip's own vertex order (the odd ones as i + 1, i, i + 2), which
// rasterises exactly as the strip does.
void Device::AppendToBatch(PrimitiveType type, int primitiveCount, const std::uint8_t* data, int stride)
{
    GlObjects::Batch& batch = gl->batch;
    const int vertexCount = type == PrimitiveType::TriangleList ? 3 * primitiveCount : primitiveCount + 2;
    const std::size_t bytes = static_cast<std::size_t>(vertexCount) * stride;
    // A batch has a single stride, and the new vertices must fit its limits. Flushing empties it,
    // so the code below then starts a new one under the current world matrix.
    if (batch.vertexCount > 0 && (batch.stride != stride || batch.vertexCount + vertexCount > kMaxBatchVertices ||
                                  batch.vertexBytes + bytes > kMaxBatchBytes))
        FlushBatch();
    if (batch.vertexCount == 0)
        batch.world = state->worlds[0];
    // The vectors serve as storage whose size is capacity; vertexBytes and indexCount tell how
    // much is in use. Doubling keeps the number of reallocations low as a batch grows.
    if (batch.vertexBytes + bytes > batch.vertices.size())
        batch.vertices.resize(std::max(batch.vertexBytes + bytes, 2 * batch.vertices.size()));
    std::memcpy(batch.vertices.data() + batch.vertexBytes, data, bytes);
    // The copy is moved, never the caller's vertices. This relies on BatchFollowsWorld having held
    // for the new matrix when the batch was kept.
    if (!BatchWorldIsCurrent(batch.world, state->worlds[0]))
        MoveIntoBatchWorld(batch.vertices.data() + batch.vertexBytes, vertexCount, stride);
    const std::size_t indexCount = static_cast<std::size_t>(3 * primitiveCount);
    if (batch.indexCount + indexCount > batch.indices.size())
        batch.indices.resize(std::max(batch.indexCount + indexCount, 2 * batch.indices.size()));
    std::uint16_t* index = batch.indices.data() + batch.indexCount;
    const int first = batch.vertexCount;
    if (type == PrimitiveType::TriangleList) {
        for (int i = 0; i < vertexCount; ++i)
            index[i] = static_cast<std::uint16_t>(first + i);
    } else {
        // Swapping the first two vertices of odd triangles keeps the winding uniform, so culling
        // treats them alike. A strip of two triangles starting at vertex 10 gives 10, 11, 12 and
        // 12, 11, 13.
        for (int i = 0; i < primitiveCount; ++i, index += 3) {
            const int odd = i % 2;
            index[0] = static_cast<std::uint16_t>(first + i + odd);
            index[1] = static_cast<std::uint16_t>(first + i + 1 - odd);
            index[2] = static_cast<std::uint16_t>(first + i + 2);
        }
    }
    batch.vertexBytes += bytes;
    batch.vertexCount += vertexCount;
    batch.indexCount += indexCount;
    batch.stride = stride;
}

void Device::FlushBatch()
{
    GlObjects::Batch& batch = gl->batch;
    if (batch.vertexCount == 0)
        return;
    // Kept in a local because the batch's counters are reset before the draw. The triangles are
    // gone from the batch even if PrepareDraw then refuses.
    const std::size_t indexCount = batch.indexCount;
    StreamData(GL_ARRAY_BUFFER, gl->streamBuffer, batch.vertices.data(), batch.vertexBytes);
    // The two bytes per index match GL_UNSIGNED_SHORT in the draw below: six indices take 12
    // bytes.
    StreamData(GL_ELEMENT_ARRAY_BUFFER, gl->streamIndexBuffer, batch.indices.data(), indexCount * 2);
    batch.vertexCount = 0;
    batch.vertexBytes = 0;
    batch.indexCount = 0;
    SetVertexAttributes(gl->streamBuffer, 0, batch.stride);
    // The batch draws under its own world matrix; the current one returns after.
    math::Matrix4& world = state->worlds[0];
    const bool worldMoved = !BatchWorldIsCurrent(batch.world, world);
    // A copy, since world refers to the state's own matrix, which is overwritten next.
    const math::Matrix4 current = world;
    if (worldMoved) {
        world = batch.world;
        // Without the new version UploadUniforms would take the program's matrices as current and
        // draw the batch in the wrong place. The same holds for the next draw once the matrix is
        // put back.
        state->Bump(Program::Transforms);
    }
    if (PrepareDraw()) {
        // The null pointer means offset 0 in the index buffer that StreamData left bound.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls;
        CheckGlError("glDrawElements (gathered)");
    }
    if (worldMoved) {
        world = current;
        state->Bump(Program::Transforms);
    }
}

// Only the clip position may depend on the world matrix: no lighting, fog,
// clip planes, vertex blending, camera-space texture coordinates or game
// vertex stage, and positions of three plain floats. The new matrix must
// keep the batch world's scale along the axes and differ in its offset
// alone, so that a position moves by a constant offset; with the scales of
// 1 that 2D drawing uses the offset is exact for the game's coordinates.
bool Device::BatchFollowsWorld(const math::Matrix4& world) const
{
    const GlObjects::Batch& batch = gl->batch;
    const State& s = *state;
    if (batch.vertexCount == 0 || batch.stride < 12 || s.vertexShader || s.Render(RenderState::Lighting) ||
        s.Render(RenderState::FogEnable) || s.Render(RenderState::ClipPlaneEnable) ||
        s.Render(RenderState::VertexBlend) != static_cast<std::uint32_t>(VertexBlendFlags::Disable) ||
        (s.fvf & Fvf::PositionMask) != Fvf::Xyz || (s.fvf & Fvf::Normal))
        return false;
    // Stops at the first disabled stage, as BuildKey does: what later stages ask for has no effect
    // on the program.
    for (int i = 0; i < kMaxTextureStages; ++i) {
        const std::uint32_t* stage = s.stage[i];
        if (stage[static_cast<int>(StageState::ColorOp)] == static_cast<std::uint32_t>(TextureOp::Disable))
            break;
        if (stage[static_cast<int>(StageState::TexCoordIndex)] & TexCoord::CameraSpacePosition)
            return false;
    }
    // Row-vector matrices: 0, 5 and 10 scale, 12 to 14 offset.
    static const int zeroes[] = {1, 2, 3, 4, 6, 7, 8, 9, 11};
    for (const int i : zeroes)
        if (world.m[i] != 0.0f)
            return false;
    // Scales must be equal exactly and not zero, because MoveIntoBatchWorld divides by them.
    for (const int i : {0, 5, 10})
        if (world.m[i] == 0.0f || world.m[i] != batch.world.m[i])
            return false;
    return world.m[15] == 1.0f && batch.world.m[15] == 1.0f;
}

// Positions given under the current world matrix, moved so that the
// batch's world matrix puts them where the current one does.
void Device::MoveIntoBatchWorld(std::uint8_t* vertices, int vertexCount, int stride) const
{
    const math::Matrix4& from = state->worlds[0];
    const math::Matrix4& to = gl->batch.world;
    float offset[3];
    // Elements 12 to 14 are the offsets and 5 * axis picks the scales 0, 5 and 10. With a scale of
    // 2, a current offset of 30 and a batch offset of 10, positions move by (30 - 10) / 2 = 10:
    // position 5 becomes 15, and 2 * 15 + 10 equals 2 * 5 + 30.
    for (int axis = 0; axis < 3; ++axis)
        offset[axis] = (from.m[12 + axis] - to.m[12 + axis]) / to.m[5 * axis];
    for (int i = 0; i < vertexCount; ++i, vertices += stride) {
        float position[3];
        // Copied out and back because the vertices are raw bytes with a stride the caller chose,
        // which need not be aligned for floats.
        std::memcpy(position, vertices, sizeof(position));
        for (int axis = 0; axis < 3; ++axis)
            position[axis] += offset[axis];
        std::memcpy(vertices, position, sizeof(position));
    }
}

}  // namespace Render::Gl
