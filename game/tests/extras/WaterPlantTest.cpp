/*
 * Builds plants from short XML elements, advances them with Update, and compares each mesh vertex
 * with its rest position to see how far it sways. The oscillator amplitudes are checked against
 * the height of their row above the static line, and one test reads the drawn pixels. With a 64 x
 * 128 picture and a mesh of 4 x 8 cells, a cell is 16 pixels square, so row r rests at y = 16r.
 */
#include "extras/WaterPlant.h"

#include "decor/TextureMesh.h"
#include "fixtures/RenderTestSupport.h"
#include "fixtures/WidgetPictures.h"

#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <string>

namespace {

// Plants over a 64 x 128 picture.
class WaterPlantTest : public RenderTest::DeviceTest {
protected:
    void SetUp() override
    {
        RenderTest::DeviceTest::SetUp();
        // A fixed seed makes every random draw repeat from run to run.
        Core::SeedRand(5);
        textureId = WidgetTest::FreshId("ExtrasPlant");
        WidgetTest::DeclareTexture(textureId, WidgetTest::Picture(64, 128, [](int, int) { return 0xFF30A050u; }));
    }
    // A plant element with the attributes given after the required ones.
    std::string Element(const std::string& line, const std::string& maxShift, const std::string& extra = "") const
    {
        return "<Plant x='100' y='40' textureId='" + textureId + "' maxShift='" + maxShift +
               "' meshW='4' meshH='8' bottomStaticLine='" + line + "' " + extra + "/>";
    }
    static FPoint Shift(const TextureMesh& mesh, unsigned c, unsigned r)
    {
        // Vertex has no const form, hence the cast. The mesh is only read here.
        return const_cast<TextureMesh&>(mesh).Vertex(c, r) - mesh.GetRestVertexPosition(c, r);
    }
    static bool Still(const TextureMesh& mesh, unsigned c, unsigned r)
    {
        const FPoint shift = Shift(mesh, c, r);
        // The comparison with zero is exact on purpose: a still vertex must not move even by a
        // rounding error.
        return shift.x == 0.0f && shift.y == 0.0f;
    }

    std::string textureId;
};

struct ParsedPlant {
    // Root() refers into this document, so the object has to outlive each use of the element. A
    // temporary is enough within a single expression.
    explicit ParsedPlant(const std::string& text) { document.Parse(text.c_str()); }
    const Xml::TiXmlElement& Root() const { return *document.RootElement(); }
    TiXmlDocument document;
};

TEST_F(WaterPlantTest, AStaticLineAtOrAboveTheFrameKeepsThePlantStill)
{
    // 128 is the picture's full height, where the top row lies, and 200 is beyond it. Neither
    // leaves a row above the line.
    for (const char* line : {"128", "200"}) {
        ParsedPlant element(Element(line, "12"));
        WaterPlant plant(element.Root());
        for (int frame = 0; frame < 30; ++frame)
            plant.Update(0.1f);
        const TextureMesh& mesh = plant.GetMesh();
        // Four cells across have five vertex columns and eight cells up have nine rows, so both
        // bounds are inclusive.
        for (unsigned c = 0; c <= 4; ++c)
            for (unsigned r = 0; r <= 8; ++r) {
                EXPECT_TRUE(Still(mesh, c, r)) << line << " " << c << "," << r;
            }
    }
}

TEST_F(WaterPlantTest, TheTopRowSwaysMaxShiftAcrossAndAThirdUpWhileTheLineStaysStill)
{
    ParsedPlant element(Element("32", "12"));
    WaterPlant plant(element.Root());
    const TextureMesh& mesh = plant.GetMesh();
    for (unsigned c = 0; c <= 4; ++c)
        EXPECT_FLOAT_EQ(plant.GetOscillator(int(c), 8).GetAmplitude(), 12.0f);
    // Row 2 lies at y = 32, on the line.
    EXPECT_FLOAT_EQ(mesh.GetRestVertexPosition(0, 2).y, 32.0f);
    EXPECT_FLOAT_EQ(plant.GetOscillator(0, 2).GetAmplitude(), 0.0f);
    // Row 4 (y = 64): a third of the way up from the line to the top.
    EXPECT_NEAR(plant.GetOscillator(0, 4).GetAmplitude(), 12.0f * std::sqrt(1.0f / 3.0f), 1e-4f);
    float widest = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        plant.Update(0.05f);
        for (unsigned c = 0; c <= 4; ++c) {
            const FPoint top = Shift(mesh, c, 8);
            // Each top vertex runs on an ellipse with half-axes 12 and 3.6, so this sum stays 1 at
            // every moment, whatever the vertex's phase.
            EXPECT_NEAR(std::pow(top.x / 12.0f, 2.0f) + std::pow(top.y / (0.3f * 12.0f), 2.0f), 1.0f, 1e-3f);
            widest = std::max(widest, std::fabs(top.x));
            for (unsigned r = 0; r <= 2; ++r)
                EXPECT_TRUE(Still(mesh, c, r));
        }
    }
    EXPECT_GT(widest, 11.5f) << "the whole circle is run through";
}

TEST_F(WaterPlantTest, NoShiftDrawsThePlantUndistortedAndTheAngleDefaultsToUpright)
{
    // With the line at 0 the rows above it could sway, so here it is the zero maxShift that keeps
    // them still.
    ParsedPlant element(Element("0", "0"));
    WaterPlant plant(element.Root());
    plant.Update(0.3f);
    for (unsigned c = 0; c <= 4; ++c)
        for (unsigned r = 0; r <= 8; ++r)
            EXPECT_TRUE(Still(plant.GetMesh(), c, r));
    EXPECT_EQ(plant.GetAngle(), 0.0f);
    EXPECT_EQ(plant.GetPosition().x, 100);
    EXPECT_EQ(plant.GetPosition().y, 40);
    ParsedPlant turned(Element("0", "0", "angle='-15'"));
    EXPECT_EQ(WaterPlant(turned.Root()).GetAngle(), -15.0f);
}

TEST_F(WaterPlantTest, TheFirstMissingRequiredAttributeIsNamed)
{
    EXPECT_EQ(WaterPlant::FindMissingAttribute(ParsedPlant(Element("0", "1")).Root()), nullptr);
    // Several attributes are absent from this element, and the result must be the first of them in
    // the checking order.
    EXPECT_STREQ(WaterPlant::FindMissingAttribute(ParsedPlant("<Plant x='1' y='2' textureId='t'/>").Root()),
                 "maxShift");
}

TEST_F(WaterPlantTest, DrawingPutsThePictureAtThePlacePlusTheLine)
{
    // The plant's y of 40 plus the line of 20 puts the picture at y 60 to 187 and x 100 to 163.
    // The two outer samples miss it by a few pixels each.
    ParsedPlant element(Element("20", "0"));
    WaterPlant plant(element.Root());
    BeginFrame();
    plant.Draw();
    EndFrame();
    EXPECT_EQ(Pixel(130, 60 + 64), 0x30A050u) << "inside the picture";
    EXPECT_NE(Pixel(130, 55), 0x30A050u) << "below its foot";
    EXPECT_NE(Pixel(170, 100), 0x30A050u) << "right of it";
}

}  // namespace
