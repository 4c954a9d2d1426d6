// Makes the sample 3D model: a fish-like body with a tail fin, skinned to two
// bones ("body" and its child "tail"), with the looping animation "swim", in
// both model file forms: OUT_BASE.xml and its binary twin OUT_BASE.xml.bin.
//
// Usage: ModelTool OUT_BASE [SAMPLE_DIR]
// With SAMPLE_DIR it also writes the fish kinds' sample models there
// (SampleModels.cpp).
//
// Coordinates: the fish looks along +x, its back is +y, its sides face +z
// and -z; it is 2.95 units long. Texture coordinates map the side picture
// "fish_skin" over x and y (tv = 0 at the top of the picture, as model files
// store it). Rotation keys are stored so that the engine's composition
// (the transposed matrix of the quaternion) turns the tail about y.
#include "SampleModels.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one fish mesh in memory and writes it twice, as XML text and as a binary file with the
// same content. AddBody and AddTailFin append to a shared Mesh through AddVertex, which also
// splits each vertex between the two bones. WriteXml and WriteBinary then walk the finished mesh,
// the two kChannels and the same key times in the same order, so a change to the model's structure
// has to be made in both. With a second argument, main goes on to WriteSampleModels once both
// files are written.
constexpr float kPi = 3.14159265358979f;

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Indices come in threes, one triangle each. The weight lists hold pairs of vertex index and
// weight; a vertex is in one list or in both, and its weights add up to 1.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::pair<int, float>> bodyWeights, tailWeights;
};

// The tail joint sits here; the body turns about the origin.
constexpr float kTailJoint = -0.3f;
constexpr float kBodyStart = -0.85f, kBodyEnd = 1.0f;
constexpr int kRings = 18, kSegments = 14;

// The picture spans x from -1.5 to 1.0 and y from 0.55 down to -0.55, so the upper fin tip at
// (-1.45, 0.55) gets u = 0.02 and v = 0.
float TexU(float x) { return (x + 1.5f) / 2.5f; }
float TexV(float y) { return (0.55f - y) / 1.1f; }

// Vertices ahead of the joint follow the body, those behind x = -0.6 the
// tail; between them the weight passes smoothly from one to the other.
float TailWeight(float x)
{
    // The blend starts at x = 0 and ends at x = -0.6, which puts the joint at -0.3 in its middle:
    // there t = 0.5 and the weight is 0.25 * 2 = 0.5. The clamp keeps the cubic within 0 to 1
    // beyond the two ends.
    const float t = std::fmin(1.0f, std::fmax(0.0f, (0.0f - x) / 0.6f));
    return t * t * (3.0f - 2.0f * t);
}

void AddVertex(Mesh& mesh, const Vertex& v)
{
    const int index = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back(v);
    const float tail = TailWeight(v.x);
    // A zero weight is left out, so a vertex at the nose has only a body entry and one on the fin
    // only a tail entry.
    if (tail < 1.0f)
        mesh.bodyWeights.push_back({index, 1.0f - tail});
    if (tail > 0.0f)
        mesh.tailWeights.push_back({index, tail});
}

// A body of rings around the x axis, tall and narrow, closed at the nose.
void AddBody(Mesh& mesh)
{
    for (int ring = 0; ring <= kRings; ++ring) {
        const float s = static_cast<float>(ring) / kRings;
        const float x = kBodyStart + s * (kBodyEnd - kBodyStart);
        // The sine runs from 0.12 pi to pi, so the tail end starts at about 0.21 half height and
        // the nose closes to about zero. The fmax is needed because the sine of kPi can come out
        // slightly negative, and pow of a negative base with the exponent 0.7 is not a number.
        const float height = 0.42f * std::pow(std::fmax(0.0f, std::sin(kPi * (0.12f + 0.88f * s))), 0.7f);
        const float width = 0.45f * height;
        // One vertex more than there are segments: the last repeats the first, so the quads below
        // need no wrap-around. 19 rings of 15 make 285 vertices.
        for (int segment = 0; segment <= kSegments; ++segment) {
            const float a = 2.0f * kPi * segment / kSegments;
            const float y = height * std::cos(a), z = width * std::sin(a);
            // The normal of an ellipse divides each coordinate by its half axis. The ring's height
            // drops out when the length is made 1, so the fixed 0.42 serves every ring and the
            // closed nose causes no division by zero. nx stays 0, which ignores the taper along x.
            float nx = 0.0f, ny = std::cos(a) / 0.42f, nz = std::sin(a) / (0.45f * 0.42f);
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            AddVertex(mesh, {x, y, z, nx, ny, nz, TexU(x), TexV(y)});
        }
    }
    const int row = kSegments + 1;
    for (int ring = 0; ring < kRings; ++ring)
        for (int segment = 0; segment < kSegments; ++segment) {
            // For ring 0 and segment 0 this gives a = 0, b = 1, c = 15, d = 16, hence the
            // triangles (0, 15, 1) and (1, 15, 16), which share an edge and turn the same way.
            const int a = ring * row + segment, b = a + 1, c = a + row, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
}

// A flat forked fin behind the body, in the plane z = 0.
void AddTailFin(Mesh& mesh)
{
    const int first = static_cast<int>(mesh.vertices.size());
    const float corners[5][2] = {{-0.8f, 0.12f}, {-0.8f, -0.12f}, {-1.45f, 0.55f}, {-1.28f, 0.0f}, {-1.45f, -0.55f}};
    for (const auto& c : corners)
        AddVertex(mesh, {c[0], c[1], 0.0f, 0.0f, 0.0f, 1.0f, TexU(c[0]), TexV(c[1])});
    // The numbers are corners of the list above, shifted past the vertices already in the mesh:
    // after AddBody, first is 285 and the first triangle is 285, 287, 288. The three triangles are
    // the upper lobe, the middle and the lower lobe.
    for (int i : {0, 2, 3, 0, 3, 1, 1, 3, 4})
        mesh.indices.push_back(first + i);
}

// Turns by angle about y, as a rotation key: the quaternion of the opposite
// turn, whose transposed matrix the engine composes.
void TurnKey(float angle, float out[4])
{
    out[0] = 0.0f;
    // A quaternion holds half the angle: a turn of 0.2 gives y = -0.0998 and w = 0.995.
    out[1] = std::sin(-angle / 2);
    out[2] = 0.0f;
    out[3] = std::cos(-angle / 2);
}

// amplitude and phase are in radians. offsetX is the node's rest position relative to its parent
// and becomes its single position key.
struct Channel {
    const char* node;
    float offsetX;
    float amplitude, phase;
};

// The order counts: both writers use the index to choose the bone's weights and matrix, 0 for the
// body and 1 for the tail. The phase of -1.2 lets the tail lag the body by 1.2 / (2 pi) * 40,
// about 7.6 ticks.
const Channel kChannels[] = {{"body", 0.0f, 0.12f, 0.0f}, {"tail", kTailJoint, 0.55f, -1.2f}};
// One loop takes 40 / 20 = 2 seconds. kKeyStep must divide kDuration, because WriteBinary
// announces kDuration / kKeyStep keys: 40 / 4 = 10 matches the ticks 0 to 36, but a step of 3
// would announce 13 and write 14.
constexpr int kDuration = 40, kTicksPerSecond = 20, kKeyStep = 4;

float Angle(const Channel& channel, int tick)
{
    return channel.amplitude * std::sin(2.0f * kPi * tick / kDuration + channel.phase);
}

// Writers of the two forms.
class XmlOut {
public:
    explicit XmlOut(std::FILE* f) : file(f) {}
    void Line(const std::string& text) { std::fprintf(file, "%s\n", text.c_str()); }
    static std::string F(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    // The matrix is read row by row, so m[12], where Translation puts the move, becomes the
    // attribute _41.
    static std::string Matrix(const char* element, const float m[16])
    {
        std::string text = std::string("<") + element;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                text += " _" + std::to_string(r + 1) + std::to_string(c + 1) + "=\"" + F(m[4 * r + c]) + "\"";
        return text + "/>";
    }

private:
    // Not owned: the function that opened the file closes it.
    std::FILE* file;
};

class BinOut {
public:
    explicit BinOut(std::FILE* f) : file(f) {}
    void Int(std::int32_t value)
    {
        // The bytes go out lowest first whatever the machine's own order, so 290 becomes 22 01 00
        // 00 in hex. Shifting the unsigned copy keeps negative values well defined.
        const auto u = static_cast<std::uint32_t>(value);
        const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                        static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        std::fwrite(bytes, 1, 4, file);
    }
    void Float(float value)
    {
        std::uint32_t bits;
        // Copies the float's bits unchanged instead of converting its value; 1.0f ends up in the
        // file as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        Int(static_cast<std::int32_t>(bits));
    }
    void String(const std::string& text)
    {
        // The length comes first and no terminator follows, so "fish" takes eight bytes.
        Int(static_cast<std::int32_t>(text.size()));
        std::fwrite(text.data(), 1, text.size(), file);
    }
    void Matrix(const float m[16])
    {
        for (int i = 0; i < 16; ++i)
            Float(m[i]);
    }

private:
    std::FILE* file;
};

void Translation(float x, float m[16])
{
    // The multiples of 5 (0, 5, 10, 15) are the diagonal of a 4 by 4 matrix stored in rows.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[12] = x;
}

bool WriteXml(const std::string& path, const Mesh& mesh)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    XmlOut out(file);
    float identity[16], tailLocal[16], tailOffset[16];
    Translation(0.0f, identity);
    Translation(kTailJoint, tailLocal);
    // The tail bone's matrix undoes the tail's rest position: it brings the joint from x = -0.3 to
    // 0, so that the tail turns about its joint. The body rests at the origin and gets the
    // identity.
    Translation(-kTailJoint, tailOffset);
    out.Line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    out.Line("<!-- Made by tools/models/ModelTool.cpp (tools/make-models.sh); edit the tool, not this file. -->");
    out.Line("<model name=\"fish\">");
    out.Line("  <materials>");
    out.Line("    <material id=\"skin\"><diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/>"
             "<specular r=\"0\" g=\"0\" b=\"0\" power=\"0\"/><emissive r=\"0\" g=\"0\" b=\"0\"/>"
             "<texture name=\"fish_skin\"/></material>");
    out.Line("  </materials>");
    out.Line("  <meshes>");
    out.Line("    <mesh id=\"fish\" material=\"skin\">");
    out.Line("      <vertices count=\"" + std::to_string(mesh.vertices.size()) + "\">");
    for (const Vertex& v : mesh.vertices)
        out.Line("        <vertex x=\"" + XmlOut::F(v.x) + "\" y=\"" + XmlOut::F(v.y) + "\" z=\"" + XmlOut::F(v.z) +
                 "\" nx=\"" + XmlOut::F(v.nx) + "\" ny=\"" + XmlOut::F(v.ny) + "\" nz=\"" + XmlOut::F(v.nz) +
                 "\" tu=\"" + XmlOut::F(v.u) + "\" tv=\"" + XmlOut::F(v.v) + "\"/>");
    out.Line("      </vertices>");
    out.Line("      <faces count=\"" + std::to_string(mesh.indices.size() / 3) + "\">");
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3)
        out.Line("        <face a=\"" + std::to_string(mesh.indices[i]) + "\" b=\"" + std::to_string(mesh.indices[i + 1]) +
                 "\" c=\"" + std::to_string(mesh.indices[i + 2]) + "\"/>");
    out.Line("      </faces>");
    out.Line("      <bones count=\"2\">");
    for (int b = 0; b < 2; ++b) {
        const auto& weights = b == 0 ? mesh.bodyWeights : mesh.tailWeights;
        out.Line(std::string("        <bone node=\"") + kChannels[b].node + "\">");
        out.Line("          " + XmlOut::Matrix("matrix", b == 0 ? identity : tailOffset));
        for (const auto& [vertex, weight] : weights)
            out.Line("          <weight vertex=\"" + std::to_string(vertex) + "\" weight=\"" + XmlOut::F(weight) + "\"/>");
        out.Line("        </bone>");
    }
    out.Line("      </bones>");
    out.Line("    </mesh>");
    out.Line("  </meshes>");
    out.Line("  <node name=\"fish_mesh\">" + XmlOut::Matrix("matrix", identity) + "<mesh ref=\"fish\"/></node>");
    out.Line("  <node name=\"body\">");
    out.Line("    " + XmlOut::Matrix("matrix", identity));
    out.Line("    <node name=\"tail\">" + XmlOut::Matrix("matrix", tailLocal) + "</node>");
    out.Line("  </node>");
    out.Line("  <animations>");
    out.Line("    <animation name=\"swim\" duration=\"" + std::to_string(kDuration) + "\" ticksPerSec=\"" +
             std::to_string(kTicksPerSecond) + "\">");
    for (const Channel& channel : kChannels) {
        out.Line(std::string("      <channel node=\"") + channel.node + "\">");
        out.Line("        <positions><position time=\"0\" x=\"" + XmlOut::F(channel.offsetX) +
                 "\" y=\"0\" z=\"0\"/></positions>");
        out.Line("        <rotations>");
        // Stops short of kDuration, since tick 40 would repeat the angle of tick 0.
        for (int tick = 0; tick < kDuration; tick += kKeyStep) {
            float q[4];
            TurnKey(Angle(channel, tick), q);
            out.Line("          <rotation time=\"" + std::to_string(tick) + "\" x=\"" + XmlOut::F(q[0]) + "\" y=\"" +
                     XmlOut::F(q[1]) + "\" z=\"" + XmlOut::F(q[2]) + "\" w=\"" + XmlOut::F(q[3]) + "\"/>");
        }
        out.Line("        </rotations>");
        out.Line("        <scalings><scaling time=\"0\" x=\"1\" y=\"1\" z=\"1\"/></scalings>");
        out.Line("      </channel>");
    }
    out.Line("    </animation>");
    out.Line("  </animations>");
    out.Line("</model>");
    // fclose writes out what is still buffered, so a failure of that last write also makes the
    // result false.
    return std::fclose(file) == 0;
}

bool WriteBinary(const std::string& path, const Mesh& mesh)
{
    // Binary mode matters: in text mode Windows would put an extra byte before each byte of value
    // 10.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    BinOut out(file);
    float identity[16], tailLocal[16], tailOffset[16];
    Translation(0.0f, identity);
    Translation(kTailJoint, tailLocal);
    Translation(-kTailJoint, tailOffset);
    out.Int(1);
    out.String("fish");
    out.Int(1);  // materials
    out.String("skin");
    out.String("fish_skin");
    // Eleven values in the order of the XML material: diffuse r, g, b, a, then specular r, g, b
    // and power, then emissive r, g, b.
    for (float value : {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f})
        out.Float(value);
    out.Int(1);  // meshes
    out.String("fish");
    out.String("skin");
    // The counts of vertices, triangles and bones all precede their data. The second counts
    // triangles, while the index loop writes three numbers for each.
    out.Int(static_cast<std::int32_t>(mesh.vertices.size()));
    out.Int(static_cast<std::int32_t>(mesh.indices.size() / 3));
    out.Int(2);
    for (const Vertex& v : mesh.vertices)
        for (float value : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v})
            out.Float(value);
    for (int index : mesh.indices)
        out.Int(index);
    for (int b = 0; b < 2; ++b) {
        const auto& weights = b == 0 ? mesh.bodyWeights : mesh.tailWeights;
        out.String(kChannels[b].node);
        out.Matrix(b == 0 ? identity : tailOffset);
        out.Int(static_cast<std::int32_t>(weights.size()));
        for (const auto& [vertex, weight] : weights) {
            out.Int(vertex);
            out.Float(weight);
        }
    }
    // A node is its name and matrix, a mesh count with the mesh names, then a child count with the
    // children in the same layout. So "fish_mesh" has one mesh and no child, and "body" no mesh
    // and one child, "tail".
    out.Int(2);  // top-level nodes
    out.String("fish_mesh");
    out.Matrix(identity);
    out.Int(1);
    out.String("fish");
    out.Int(0);
    out.String("body");
    out.Matrix(identity);
    out.Int(0);
    out.Int(1);
    out.String("tail");
    out.Matrix(tailLocal);
    out.Int(0);
    out.Int(0);
    out.Int(1);  // animations
    out.String("swim");
    out.Float(static_cast<float>(kDuration));
    out.Float(static_cast<float>(kTicksPerSecond));
    out.Int(2);
    for (const Channel& channel : kChannels) {
        out.String(channel.node);
        // Each key list is a count followed by its keys, and each key is its time followed by its
        // values.
        out.Int(1);
        for (float value : {0.0f, channel.offsetX, 0.0f, 0.0f})
            out.Float(value);
        out.Int(kDuration / kKeyStep);
        for (int tick = 0; tick < kDuration; tick += kKeyStep) {
            float q[4];
            TurnKey(Angle(channel, tick), q);
            out.Float(static_cast<float>(tick));
            for (float value : q)
                out.Float(value);
        }
        out.Int(1);
        for (float value : {0.0f, 1.0f, 1.0f, 1.0f})
            out.Float(value);
        // Closes each channel with a zero, which has no counterpart in the XML form.
        out.Int(0);
    }
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ModelTool OUT_BASE [SAMPLE_DIR]\n");
        return 2;
    }
    Mesh mesh;
    AddBody(mesh);
    AddTailFin(mesh);
    const std::string base = argv[1];
    // The XML form goes first; if it fails, the binary one is not tried.
    if (!WriteXml(base + ".xml", mesh) || !WriteBinary(base + ".xml.bin", mesh)) {
        std::fprintf(stderr, "cannot write %s.xml or %s.xml.bin\n", base.c_str(), base.c_str());
        return 1;
    }
    if (argc == 3 && !WriteSampleModels(argv[2])) {
        std::fprintf(stderr, "cannot write the sample models into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
