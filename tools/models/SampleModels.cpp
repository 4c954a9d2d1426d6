// The sample models of the fish kinds, written in the XML model form.
//
// Every fish model looks along -z with its back up (+y) and its right side
// at +x, about 100 units long at size 1. One mesh is skinned to the nodes
// "body" (the middle, at the origin), "head", "jaw", "eye_left",
// "eye_right", "fin_left", "fin_right", "tail" and "tail_fin" (the turtle
// adds "back_left" and "back_right"). Each model carries every track the
// fish's animation controllers play: the eyes' four, the face's ten, the
// fins' four, the tail's two and the whole-body ones (the turtle four more
// of its own). A track's channels give every key list: the node's rest
// position, rotation keys and scaling keys, since the engine blends a track
// as its pose minus the node's rest pose.
//
// A whole-body track that the kind's description does not list is claimed
// by no controller: it keeps its weight of 1 and, stopped at time 0, adds its
// first pose to the fish. Every such track therefore begins at the rest pose;
// the two that begin on the back ("move_on_back", "rotate_to_normal") only
// the turtle's model carries, whose path keeps them silent.
//
// The skin is "<model>_skin" (tools/make-textures.sh): the body's side over
// the left three quarters of the picture (tail left, nose right, back at the
// top), the eye in the top of the last quarter and the fins below it.
#include "SampleModels.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds each sample model in memory as a Model and writes it to its own XML file.
// WriteSampleModels names a fresh Model, a Build function adds its nodes and then the geometry
// tied to them, and Write adds the fish tracks where they apply and saves the result. Nodes have
// to come first, because vertices and tracks refer to them by index or name. The geometry helpers
// append to the same vertex and index lists, while TrackMaker works on the newest track. Node
// positions stay in model space until Local turns them into parent offsets, and angles stay in
// radians until RotationKeyText makes quaternions of them.
constexpr float kPi = 3.14159265358979f;
constexpr int kTicksPerSecond = 20;
// Tracks get a key every 2 ticks, a tenth of a second. Durations should be even, so that the last
// key falls on the end: with 15 ticks it would sit at tick 14, and the motion would stop at t =
// 0.93.
constexpr int kKeyStep = 2;

struct Vec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Vec() = default;
    Vec(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(float s) const { return {x * s, y * s, z * s}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // The vector must not be zero, since the division would make its parts not a number. AddTube
    // and AddFin test the length of their normals first for this reason.
    Vec Unit() const { return *this * (1.0f / Length()); }
};

const Vec kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1), kOne(1, 1, 1);

struct Vertex {
    Vec p, n;
    float u, v;
};

// at is measured from the model's origin, not from the parent, so the build functions can use the
// same coordinates for a node and for the geometry around it.
struct Node {
    std::string name;
    int parent;  // -1 for a top node
    Vec at;      // rest position in the model
};

// The axis may have any length except zero, because RotationKeyText scales it to 1. The angle is
// in radians.
struct RotationKey {
    int tick;
    Vec axis;
    float angle;
};

struct VectorKey {
    int tick;
    Vec value;
};

// Each of the three lists holds at least one key: ChannelOf fills them with the rest pose, and a
// motion then replaces the list it drives.
struct Channel {
    std::string node;
    std::vector<VectorKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<VectorKey> scalings;
};

struct Track {
    std::string name;
    int duration;  // ticks
    std::vector<Channel> channels;
};

using Influences = std::vector<std::pair<int, float>>;  // node, weight

// weights runs parallel to nodes, and AddNode grows both together; a node pushed any other way
// would leave AddVertex and WriteMesh with mismatched indices. indices holds three entries for
// each triangle.
struct Model {
    std::string name;
    std::string texture;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Node> nodes;
    std::vector<std::vector<std::pair<int, float>>> weights;  // per node: vertex, weight
    std::vector<Track> tracks;

    int AddNode(const std::string& nodeName, const std::string& parentName, const Vec& at)
    {
        // The parent is looked up by name, so it must have been added before its children. An
        // empty parent name makes a top node.
        nodes.push_back({nodeName, parentName.empty() ? -1 : Find(parentName), at});
        weights.emplace_back();
        return static_cast<int>(nodes.size()) - 1;
    }
    int Find(const std::string& nodeName) const
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].name == nodeName)
                return static_cast<int>(i);
        // An unknown name is reported but does not stop the build: the caller goes on with node 0,
        // the first one added.
        std::fprintf(stderr, "%s: no node %s\n", name.c_str(), nodeName.c_str());
        return 0;
    }
    bool Has(const std::string& nodeName) const
    {
        for (const Node& node : nodes)
            if (node.name == nodeName)
                return true;
        return false;
    }
    // The file gives each node relative to its parent. In a fish of length 100 the head is at z =
    // -30 and the eyes are at z = -36, so an eye's local z is -6. Plain subtraction is enough
    // because the rest pose has no rotation.
    Vec Local(int node) const
    {
        const Node& n = nodes[static_cast<std::size_t>(node)];
        return n.parent < 0 ? n.at : n.at - nodes[static_cast<std::size_t>(n.parent)].at;
    }
    int AddVertex(const Vertex& v, const Influences& influences)
    {
        const int index = static_cast<int>(vertices.size());
        vertices.push_back(v);
        float sum = 0.0f;
        // The weights are divided by their sum, so callers may pass any positive shares and the
        // vertex still gets a total of 1. At least one weight must be above zero.
        for (const auto& influence : influences)
            sum += influence.second;
        // Influences of zero weight are skipped, which lets the weigh functions list nodes that
        // have no part in the vertex.
        for (const auto& [node, weight] : influences)
            if (weight > 0.0f)
                weights[static_cast<std::size_t>(node)].push_back({index, weight / sum});
        return index;
    }
    // Both faces, so that no side is culled.
    void Triangle(int a, int b, int c)
    {
        // The second triangle swaps b and c and so turns the other way. One call therefore adds
        // two faces to the count in the file.
        indices.insert(indices.end(), {a, b, c, a, c, b});
    }
};

float Smooth(float t)
{
    // The clamp holds the result at 0 or 1 outside the range, and the cubic starts and ends with
    // slope 0, so motions set off and stop gently. Smooth(0.25) is 0.0625 * 2.5, about 0.156.
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    return t * t * (3.0f - 2.0f * t);
}

// The weight passing from 0 at a to 1 at b (either order).
float Ramp(float a, float b, float s)
{
    // With a above b both differences change sign and the quotient is the same, but a and b must
    // differ. Ramp(0.18, 0.38, 0.28) lies halfway and gives 0.5.
    return Smooth((s - a) / (b - a));
}

// --- Geometry -------------------------------------------------------------

// A closed body of rings along a spine in the y-z plane. At s the ring's
// middle is spine(s), its "up" is up(s) and its side +x; halfHeight and
// halfWidth give its size (0 closes the ends). weigh gives the nodes of a
// point of the ring.
struct Tube {
    std::function<Vec(float)> spine;
    // Must give a unit vector at right angles to the spine, as AddTube multiplies it directly by
    // the half height.
    std::function<Vec(float)> up;
    std::function<float(float)> halfHeight;
    std::function<float(float)> halfWidth;
    // cosine is 1 at the back of the ring and -1 at the belly, which lets the weights tell the
    // upper side from the lower one.
    std::function<Influences(float s, float cosine)> weigh;
    int rings = 20;
    int segments = 14;
};

void AddTube(Model& m, const Tube& tube)
{
    // A model may already hold other parts, so the indices below count from here.
    const int first = static_cast<int>(m.vertices.size());
    for (int ring = 0; ring <= tube.rings; ++ring) {
        const float s = static_cast<float>(ring) / tube.rings;
        const Vec centre = tube.spine(s), up = tube.up(s);
        const float h = tube.halfHeight(s), w = tube.halfWidth(s);
        // The full turn is included, so the last vertex of a ring repeats the first and the quads
        // need no wrap-around. A default tube has 21 rings of 15 vertices, 315 in all.
        for (int segment = 0; segment <= tube.segments; ++segment) {
            const float a = 2.0f * kPi * segment / tube.segments;
            const float c = std::cos(a), sn = std::sin(a);
            const Vec p = centre + up * (h * c) + kX * (w * sn);
            // An ellipse's normal divides each part by its half axis. The floor of 0.01 keeps a
            // ring of size 0 from dividing by zero. The narrowing along the spine is not taken
            // into account.
            Vec n = up * (c / std::fmax(h, 0.01f)) + kX * (sn / std::fmax(w, 0.01f));
            n = n.Length() > 0.0f ? n.Unit() : up;
            // u runs from 0.75 at s = 0 down to 0 at s = 1, within the left three quarters of the
            // picture. v depends only on the cosine, 0 at the back and 1 at the belly, so both
            // sides of the body show the same part.
            m.AddVertex({p, n, 0.75f * (1.0f - s), 0.5f - 0.5f * c}, tube.weigh(s, c));
        }
    }
    const int row = tube.segments + 1;
    for (int ring = 0; ring < tube.rings; ++ring)
        for (int segment = 0; segment < tube.segments; ++segment) {
            // Wound to face outwards: the ring turns from the back to the right side.
            const int a = first + ring * row + segment, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
}

// A dome of the eye picture on the body's side, facing outwards (+x or -x).
void AddEye(Model& m, const Vec& centre, float radius, float side, int node)
{
    const int first = static_cast<int>(m.vertices.size());
    // The tip and three rings of ten make 31 vertices. These rings repeat no vertex, which is why
    // the faces below find the next segment with a modulo.
    constexpr int kRings = 3, kSegments = 10;
    m.AddVertex({centre + kX * (side * radius * 0.6f), kX * side, 0.875f, 0.25f}, {{node, 1.0f}});
    for (int ring = 1; ring <= kRings; ++ring) {
        // The angle from the tip grows to a quarter turn at the last ring, so the dome's edge lies
        // in the plane of the centre. The factor 0.6 flattens the dome along x.
        const float polar = 0.5f * kPi * ring / kRings;
        for (int segment = 0; segment < kSegments; ++segment) {
            const float a = 2.0f * kPi * segment / kSegments;
            const Vec dir(side * std::cos(polar), std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a));
            const Vec p = centre + Vec(dir.x * 0.6f, dir.y, dir.z) * radius;
            // The largest r is 0.9, so u stays within 0.108 of 0.875 and v within 0.216 of 0.25,
            // inside the eye's field of the picture. The side factor reverses u, so that both eyes
            // show the picture the same way round when seen from outside.
            const float r = 0.9f * ring / kRings;
            m.AddVertex({p, dir, 0.875f - 0.12f * r * std::sin(a) * side, 0.25f - 0.24f * r * std::cos(a)},
                        {{node, 1.0f}});
        }
    }
    for (int segment = 0; segment < kSegments; ++segment) {
        const int next = (segment + 1) % kSegments;
        // One triangle joins the tip to the first ring; the inner loop then adds the quads from
        // each ring to the next.
        m.Triangle(first, first + 1 + segment, first + 1 + next);
        for (int ring = 1; ring < kRings; ++ring) {
            const int a = first + 1 + (ring - 1) * kSegments + segment, b = first + 1 + (ring - 1) * kSegments + next;
            const int c = a + kSegments, d = b + kSegments;
            m.Triangle(a, c, b);
            m.Triangle(b, c, d);
        }
    }
}

// A flat fin: a fan from the first corner over the others, in the fin part
// of the picture.
void AddFin(Model& m, const std::vector<Vec>& corners, const Influences& influences)
{
    const int first = static_cast<int>(m.vertices.size());
    // The normal is the cross product of the edges from corner 0 to corners 1 and 2, so a fin
    // needs at least three corners, with the first apart from the next two. If the three lie on
    // one line the product is zero and +x is used instead.
    Vec normal = (corners[1] - corners[0]).Unit();
    const Vec edge = (corners[2] - corners[0]).Unit();
    normal = Vec(normal.y * edge.z - normal.z * edge.y, normal.z * edge.x - normal.x * edge.z,
                 normal.x * edge.y - normal.y * edge.x);
    normal = normal.Length() > 0.0f ? normal.Unit() : kX;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // With four corners t is 0, 1/3, 2/3 and 1, so corners 1 to 3 run along a line in the
        // picture from about (0.85, 0.68) to (0.98, 0.95), while corner 0 stays at (0.79, 0.75).
        const float t = static_cast<float>(i) / static_cast<float>(corners.size() - 1);
        m.AddVertex({corners[i], normal, i == 0 ? 0.79f : 0.79f + 0.19f * t, i == 0 ? 0.75f : 0.55f + 0.4f * t},
                    influences);
    }
    // n corners give n - 2 triangles, all from corner 0. The outline must therefore be fully
    // visible from that corner, or the fan would cover ground outside the fin.
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
        m.Triangle(first, first + i, first + i + 1);
}

// --- Fish shapes ----------------------------------------------------------

struct Shape {
    float length = 100.0f;      // nose to tail root
    float height = 22.0f;       // largest half height
    float width = 10.0f;        // largest half width
    float roundness = 0.5f;     // exponent of the side profile (smaller: blunter)
    float hump = 0.0f;          // how far back the highest point lies (-0.3..0.3)
    float tailLength = 30.0f;
    float tailSpread = 18.0f;   // half height of the tail fin's tips
    float tailFork = 0.6f;      // depth of the fork, as a share of the tail's length
    float dorsal = 12.0f;       // height of the back fin
    float anal = 0.0f;          // height of the belly fin
    float finLength = 18.0f;    // pectoral fins
    float eyeSize = 4.5f;
};

float Profile(const Shape& shape, float s)
{
    // A hump above 0 makes the exponent greater than 1 and moves the highest point back: for 0.1
    // it is 2^0.2, about 1.15, and the peak goes from s = 0.5 to about 0.55. For -0.2 the peak
    // lies at about 0.40.
    const float skewed = std::pow(s, std::pow(2.0f, shape.hump * 2.0f));
    // The peak value is 1, so a shape's height and width are its true half sizes. The fmax is
    // needed because the sine at s = 1 can come out slightly negative, and pow would then not give
    // a number.
    return std::pow(std::fmax(0.0f, std::sin(kPi * skewed)), shape.roundness);
}

// Head, body and tail share the body by position; the lower lip follows the jaw.
Influences FishWeights(const Model& m, float s, float cosine)
{
    // The head has full weight up to s = 0.18 and none from 0.38 on; the tail starts at 0.55 and
    // is full at 0.9. The two ranges do not overlap, so the body takes exactly what is left: at s
    // = 0.28 head and body get 0.5 each.
    const float head = 1.0f - Ramp(0.18f, 0.38f, s), tail = Ramp(0.55f, 0.9f, s);
    Influences out{{m.Find("body"), std::fmax(0.0f, 1.0f - head - tail)}};
    // This is the underside of the first 12 percent, where the head's share is split 0.8 to the
    // jaw and 0.2 to the head, so the lip also follows the head in part.
    if (s < 0.12f && cosine < -0.2f) {
        out.push_back({m.Find("jaw"), head * 0.8f});
        out.push_back({m.Find("head"), head * 0.2f});
    } else {
        out.push_back({m.Find("head"), head});
    }
    out.push_back({m.Find("tail"), tail});
    return out;
}

void BuildFish(Model& m, const Shape& shape)
{
    const float half = shape.length / 2.0f, h = shape.height, w = shape.width;
    // s is 0 at the nose, z = -half, and 1 at the tail root, z = half. The eyes sit at s = 0.14,
    // which is z = -36 for a length of 100.
    const float eyeS = 0.14f, eyeZ = -half + eyeS * shape.length;
    const float eyeHalfHeight = h * Profile(shape, eyeS), eyeHalfWidth = w * Profile(shape, eyeS);
    // On an ellipse the side at 0.35 of the half height lies at sqrt(1 - 0.35^2), about 0.937 of
    // the half width. The factor 0.92 therefore puts the eye's centre just under the skin.
    const Vec eye(eyeHalfWidth * 0.92f, eyeHalfHeight * 0.35f, eyeZ);
    const float finS = 0.3f, finZ = -half + finS * shape.length;
    // The same reckoning for the pectoral fins: at 0.3 of the half height the skin is at about
    // 0.954 of the half width, so 0.95 hides the root just inside the body.
    const float finX = w * Profile(shape, finS) * 0.95f, finY = -h * Profile(shape, finS) * 0.3f;
    m.AddNode("body", "", Vec());
    m.AddNode("head", "body", Vec(0, 0, -0.3f * shape.length));
    m.AddNode("jaw", "head", Vec(0, -0.1f * h, -half));
    m.AddNode("eye_left", "head", Vec(-eye.x, eye.y, eye.z));
    m.AddNode("eye_right", "head", eye);
    m.AddNode("fin_left", "body", Vec(-finX, finY, finZ));
    m.AddNode("fin_right", "body", Vec(finX, finY, finZ));
    m.AddNode("tail", "body", Vec(0, 0, 0.25f * shape.length));
    m.AddNode("tail_fin", "tail", Vec(0, 0, half));

    Tube body;
    body.spine = [=](float s) { return Vec(0, 0, -half + s * shape.length); };
    body.up = [](float) { return kY; };
    body.halfHeight = [=](float s) { return h * Profile(shape, s); };
    body.halfWidth = [=](float s) { return w * Profile(shape, s); };
    // Looks its nodes up by name for each vertex, so the AddNode calls have to come before
    // AddTube.
    body.weigh = [&m](float s, float cosine) { return FishWeights(m, s, cosine); };
    AddTube(m, body);

    AddEye(m, Vec(-eye.x, eye.y, eye.z), shape.eyeSize, -1.0f, m.Find("eye_left"));
    AddEye(m, eye, shape.eyeSize, 1.0f, m.Find("eye_right"));
    const float fl = shape.finLength;
    for (float side : {-1.0f, 1.0f}) {
        const int node = m.Find(side < 0 ? "fin_left" : "fin_right");
        const Vec root(side * finX, finY, finZ);
        // The tips scale with the fin's length, but the corners next to the root keep fixed
        // offsets of a few units. Multiplying x by side mirrors the fin.
        AddFin(m, {root, root + Vec(0, 3, 2), root + Vec(side * 0.3f * fl, -0.1f * fl, 0.9f * fl),
                   root + Vec(side * 0.35f * fl, -0.5f * fl, 0.7f * fl), root + Vec(0, -3, 1)},
               {{node, 1.0f}});
    }
    // The fin starts 4 percent of the length inside the body, while its node sits at the end of
    // the body. For the goldfish that is z = 41.4 against a pivot at 45.
    const Vec tailRoot(0, 0, half - 0.04f * shape.length);
    const float tl = shape.tailLength, spread = shape.tailSpread;
    // The fourth corner is the notch between the tips. With a fork of 0.5 and a tail length of 40
    // it lies 0.55 * 40 = 22 behind the root and the tips 40; with a fork of 0 it lies 5 percent
    // beyond the tips.
    AddFin(m, {tailRoot, tailRoot + Vec(0, 0.3f * spread, 0.2f * tl), tailRoot + Vec(0, spread, tl),
               tailRoot + Vec(0, 0, (1.0f - shape.tailFork) * tl + 0.05f * tl),
               tailRoot + Vec(0, -spread, tl), tailRoot + Vec(0, -0.3f * spread, 0.2f * tl)},
           {{m.Find("tail_fin"), 1.0f}});
    // A height of 0 leaves the fin out. The factor 0.97 in top puts the base slightly below the
    // back, and the last corner at s = 0.6 lets the base follow the curve between its ends.
    if (shape.dorsal > 0.0f) {
        const float a = 0.3f, b = 0.75f, peak = 0.45f;
        auto top = [&](float s) { return Vec(0, h * Profile(shape, s) * 0.97f, -half + s * shape.length); };
        // All corners share one set of weights, so the fin moves as a whole and does not bend.
        AddFin(m, {top(a), top(peak) + Vec(0, shape.dorsal, 0.1f * shape.length), top(b), top(0.6f)},
               {{m.Find("body"), 0.7f}, {m.Find("tail"), 0.3f}});
    }
    if (shape.anal > 0.0f) {
        auto bottom = [&](float s) { return Vec(0, -h * Profile(shape, s) * 0.97f, -half + s * shape.length); };
        AddFin(m, {bottom(0.55f), bottom(0.8f), bottom(0.62f) + Vec(0, -shape.anal, 0.12f * shape.length)},
               {{m.Find("body"), 0.5f}, {m.Find("tail"), 0.5f}});
    }
}

// Upright, the snout pointing -z from the head at the top, the tail curled
// under the belly.
void BuildSeahorse(Model& m)
{
    // The three pieces meet at their ends: at s = 0.12 both sides give (0, 46, -8), and at s = 0.7
    // both give (0, -30, -4). Changing a number in one piece calls for the matching change in its
    // neighbour, or the body gets a jump.
    auto spine = [](float s) {
        if (s < 0.12f)  // the snout, forward from the head
            return Vec(0, 46.0f - 2.0f * (0.12f - s) / 0.12f, -8.0f - 22.0f * (0.12f - s) / 0.12f);
        if (s < 0.7f) {  // head down to the belly
            const float t = (s - 0.12f) / 0.58f;
            return Vec(0, 46.0f - 76.0f * t, -8.0f - 10.0f * std::sin(kPi * t) + 4.0f * t);
        }
        const float t = (s - 0.7f) / 0.3f;  // the tail curls forward
        const float a = kPi * 1.3f * t;
        return Vec(0, -30.0f - 12.0f * std::sin(a), -4.0f - 12.0f * (1.0f - std::cos(a)) * 0.8f);
    };
    // The snout widens from 2.5 to 5.5, the head goes on to 9.5 and the belly is widest with 13.5
    // at s = 0.45. From s = 0.7 the tail thins evenly to 0, which closes its tip.
    auto radius = [](float s) {
        if (s < 0.12f)
            return 2.5f + 3.0f * s / 0.12f;
        if (s < 0.2f)
            return 5.5f + 4.0f * (s - 0.12f) / 0.08f;
        if (s < 0.7f)
            return 9.5f + 4.0f * std::sin(kPi * (s - 0.2f) / 0.5f);
        return std::fmax(0.0f, 9.0f * (1.0f - (s - 0.7f) / 0.3f));
    };
    m.AddNode("body", "", Vec(0, 0, -6));
    m.AddNode("head", "body", Vec(0, 38, -8));
    m.AddNode("jaw", "head", Vec(0, 45, -28));
    m.AddNode("eye_left", "head", Vec(-6.5f, 42, -9));
    m.AddNode("eye_right", "head", Vec(6.5f, 42, -9));
    m.AddNode("fin_left", "body", Vec(-2, 10, 8));
    m.AddNode("fin_right", "body", Vec(2, 10, 8));
    m.AddNode("tail", "body", Vec(0, -28, -4));
    m.AddNode("tail_fin", "tail", Vec(0, -36, -16));
    Tube body;
    body.spine = spine;
    body.up = [spine](float s) {
        // The tangent comes from two spine points 0.01 to either side, clamped so that s never
        // leaves 0 to 1. On the way down it is about (0, -1, 0), which the turn below makes (0, 0,
        // 1): the back faces +z, away from the snout.
        const Vec t = (spine(std::fmin(1.0f, s + 0.01f)) - spine(std::fmax(0.0f, s - 0.01f))).Unit();
        return Vec(0, t.z, -t.y);  // the tangent turned a quarter in the y-z plane: the back
    };
    body.halfHeight = radius;
    body.halfWidth = [radius](float s) { return 0.8f * radius(s); };
    body.weigh = [&m](float s, float cosine) {
        // As in FishWeights, the head's range ends (0.3) before the tail's begins (0.62), so the
        // shares add up to 1. The tail's share is split 0.6 to "tail" and 0.4 to "tail_fin".
        const float head = 1.0f - Ramp(0.15f, 0.3f, s), tail = Ramp(0.62f, 0.85f, s);
        Influences out{{m.Find("body"), std::fmax(0.0f, 1.0f - head - tail)}, {m.Find("tail"), tail * 0.6f}};
        // The underside of the snout, up to s = 0.08, gives its whole head share to the jaw,
        // unlike the fish, whose lip keeps a part for the head.
        out.push_back({m.Find(s < 0.08f && cosine < 0.0f ? "jaw" : "head"), head});
        out.push_back({m.Find("tail_fin"), tail * 0.4f});
        return out;
    };
    // More rings than the default 20, because this spine bends: each ring covers 1/28 of it, about
    // 0.036 in s.
    body.rings = 28;
    AddTube(m, body);
    AddEye(m, Vec(-6.5f, 42, -9), 3.5f, -1.0f, m.Find("eye_left"));
    AddEye(m, Vec(6.5f, 42, -9), 3.5f, 1.0f, m.Find("eye_right"));
    for (float side : {-1.0f, 1.0f}) {
        // The root repeats the position of the fin's node, so the fin turns about its own root.
        // Whoever moves one must move the other.
        const Vec root(side * 2.0f, 10, 8);
        AddFin(m, {root, root + Vec(0, 8, 3), root + Vec(side * 2.0f, 4, 12), root + Vec(0, -6, 8)},
               {{m.Find(side < 0 ? "fin_left" : "fin_right"), 1.0f}});
    }
}

// A shell with a head in front and four flippers.
void BuildTurtle(Model& m)
{
    m.AddNode("body", "", Vec());
    m.AddNode("head", "body", Vec(0, 2, -42));
    m.AddNode("jaw", "head", Vec(0, -2, -58));
    m.AddNode("eye_left", "head", Vec(-6, 6, -52));
    m.AddNode("eye_right", "head", Vec(6, 6, -52));
    m.AddNode("fin_left", "body", Vec(-30, -2, -20));
    m.AddNode("fin_right", "body", Vec(30, -2, -20));
    m.AddNode("back_left", "body", Vec(-26, -2, 26));
    m.AddNode("back_right", "body", Vec(26, -2, 26));
    // The children of "body" sit where their limbs join it, since the flippers and the tail below
    // take their root from the node's position.
    m.AddNode("tail", "body", Vec(0, -2, 38));
    m.AddNode("tail_fin", "tail", Vec(0, -2, 46));
    Tube shell;  // a flat dome, 84 long and 64 wide
    shell.spine = [](float s) { return Vec(0, 0, -42.0f + 84.0f * s); };
    shell.up = [](float) { return kY; };
    shell.halfHeight = [](float s) { return 14.0f * std::pow(std::sin(kPi * s), 0.6f); };
    shell.halfWidth = [](float s) { return 32.0f * std::pow(std::sin(kPi * s), 0.6f); };
    shell.weigh = [&m](float, float) { return Influences{{m.Find("body"), 1.0f}}; };
    AddTube(m, shell);
    Tube head;  // neck and head, reaching forward
    head.spine = [](float s) { return Vec(0, 2.0f + 2.0f * s, -30.0f - 30.0f * s); };
    head.up = [](float) { return kY; };
    head.halfHeight = [](float s) { return 8.0f * std::pow(std::sin(kPi * (0.35f + 0.65f * s)), 0.5f); };
    head.halfWidth = [](float s) { return 7.5f * std::pow(std::sin(kPi * (0.35f + 0.65f * s)), 0.5f); };
    head.weigh = [&m](float s, float cosine) {
        // On this tube s grows towards the snout, so the jaw is at the high end. Behind it the
        // weight passes from the body at the neck to the head at s = 0.4.
        if (s > 0.85f && cosine < 0.0f)
            return Influences{{m.Find("jaw"), 1.0f}};
        return Influences{{m.Find("head"), Ramp(0.0f, 0.4f, s)}, {m.Find("body"), 1.0f - Ramp(0.0f, 0.4f, s)}};
    };
    head.rings = 10;
    head.segments = 10;
    AddTube(m, head);
    AddEye(m, Vec(-6, 6, -52), 2.5f, -1.0f, m.Find("eye_left"));
    AddEye(m, Vec(6, 6, -52), 2.5f, 1.0f, m.Find("eye_right"));
    // sweep is a share of the length along z, and negative values point forward. The left front
    // flipper's first tip corner is its root (-30, -2, -20) plus (-34, -1, -16.6), which makes
    // (-64, -3, -36.6).
    const struct {
        const char* node;
        float side, length, sweep;
    } flippers[] = {{"fin_left", -1, 34, -0.4f}, {"fin_right", 1, 34, -0.4f}, {"back_left", -1, 18, 0.6f},
                    {"back_right", 1, 18, 0.6f}};
    for (const auto& f : flippers) {
        const Vec root = m.nodes[static_cast<std::size_t>(m.Find(f.node))].at;
        AddFin(m, {root + Vec(0, 0, -5), root + Vec(f.side * f.length, -1, f.sweep * f.length - 3),
                   root + Vec(f.side * f.length * 0.9f, -1, f.sweep * f.length + 4), root + Vec(0, 0, 6)},
               {{m.Find(f.node), 1.0f}});
    }
    const Vec tail = m.nodes[static_cast<std::size_t>(m.Find("tail"))].at;
    // The triangle starts at the "tail" node but follows "tail_fin" alone, which moves with "tail"
    // as its child.
    AddFin(m, {tail + Vec(-3, 0, 0), tail + Vec(3, 0, 0), tail + Vec(0, -1, 10)}, {{m.Find("tail_fin"), 1.0f}});
}

// --- Tracks ---------------------------------------------------------------

class TrackMaker {
public:
    // Appends the track at once, and the other methods work on the last track of the model. So one
    // TrackMaker must be finished before the next is made; a later call on the older one would
    // change the newer track.
    TrackMaker(Model& model, const std::string& name, int duration) : m(model)
    {
        m.tracks.push_back({name, duration, {}});
    }

    // Rotation about the axis by angle(t), t in [0, 1] over the track.
    TrackMaker& Turn(const std::string& node, const Vec& axis, const std::function<float(float)>& angle)
    {
        Channel& channel = ChannelOf(node);
        // Replaces the rest key or the keys of an earlier call, so a second Turn of the same node
        // in a track does not add to the first.
        channel.rotations.clear();
        // The end tick is included: a track of 24 ticks gets 13 keys, with t going from 0 to
        // exactly 1.
        for (int tick = 0; tick <= Duration(); tick += kKeyStep)
            channel.rotations.push_back({tick, axis, angle(static_cast<float>(tick) / Duration())});
        return *this;
    }
    TrackMaker& Scale(const std::string& node, const std::function<Vec(float)>& scale)
    {
        Channel& channel = ChannelOf(node);
        // Scale factors are absolute, with 1 meaning the rest size, so a scale function should
        // start from kOne if the track is to begin at rest.
        channel.scalings.clear();
        for (int tick = 0; tick <= Duration(); tick += kKeyStep)
            channel.scalings.push_back({tick, scale(static_cast<float>(tick) / Duration())});
        return *this;
    }
    TrackMaker& Move(const std::string& node, const std::function<Vec(float)>& offset)
    {
        Channel& channel = ChannelOf(node);
        channel.positions.clear();
        const Vec rest = m.Local(m.Find(node));
        for (int tick = 0; tick <= Duration(); tick += kKeyStep)
            channel.positions.push_back({tick, rest + offset(static_cast<float>(tick) / Duration())});
        return *this;
    }

private:
    int Duration() const { return m.tracks.back().duration; }
    Channel& ChannelOf(const std::string& node)
    {
        // A node gets one channel in a track, so a Turn and a Scale of the same node end up
        // together.
        for (Channel& channel : m.tracks.back().channels)
            if (channel.node == node)
                return channel;
        // The new channel starts as the node's rest pose: its offset from the parent, no rotation
        // and scale 1. Lists that no motion replaces therefore still hold a valid key.
        Channel channel{node, {{0, m.Local(m.Find(node))}}, {{0, kY, 0.0f}}, {{0, kOne}}};
        m.tracks.back().channels.push_back(channel);
        // The reference points into the vector and is good only until the next channel is added,
        // so callers use it straight away.
        return m.tracks.back().channels.back();
    }

    Model& m;
};

// Motion shapes over t in [0, 1].
std::function<float(float)> Reach(float angle) { return [=](float t) { return angle * Smooth(t); }; }
// Goes out to the angle at t = 0.5 and comes back to 0, whereas Reach stays at its angle at the
// end.
std::function<float(float)> Bump(float angle) { return [=](float t) { return angle * std::sin(kPi * t); }; }
// Starts at the full angle, not at rest.
std::function<float(float)> Hold(float angle) { return [=](float) { return angle; }; }
// With a whole number of cycles the last key equals the first, so the track can repeat without a
// jump. A phase other than 0 makes it start away from rest: amplitude 0.45 with phase -1.2 begins
// at about -0.42.
std::function<float(float)> Swing(float amplitude, float cycles, float phase = 0.0f)
{
    return [=](float t) { return amplitude * std::sin(2.0f * kPi * cycles * t + phase); };
}
// Eased at both ends, so a quarter of the time covers only about 56 degrees of one turn. A whole
// number of turns ends in the pose it began with.
std::function<float(float)> Spin(float turns) { return [=](float t) { return 2.0f * kPi * turns * Smooth(t); }; }
// Each component moves from 1 to its target on its own: a target of 1.3 stands at 1.15 halfway,
// and a target of 1 leaves that direction alone.
std::function<Vec(float)> ScaleTo(const Vec& to)
{
    return [=](float t) { return kOne + (to - kOne) * Smooth(t); };
}
// Reaches the peak at t = 0.5 and returns to scale 1. In the 8 ticks of "blink" the peak falls on
// the key at tick 4.
std::function<Vec(float)> ScaleBump(const Vec& peak)
{
    return [=](float t) { return kOne + (peak - kOne) * std::sin(kPi * t); };
}

void AddEyeTracks(Model& m)
{
    // Both eyes of a track get the same axis and angle, so they look the same way. The tracks end
    // with the eyes turned and do not bring them back.
    const std::pair<const char*, std::pair<Vec, float>> eyes[] = {
        {"eyes_up", {kX, -0.5f}}, {"eyes_down", {kX, 0.5f}}, {"eyes_left", {kY, 0.6f}}, {"eyes_right", {kY, -0.6f}}};
    for (const auto& [name, turn] : eyes)
        TrackMaker(m, name, 10).Turn("eye_left", turn.first, Reach(turn.second)).Turn("eye_right", turn.first,
                                                                                       Reach(turn.second));
}

void BothEyes(TrackMaker& track, const std::function<Vec(float)>& scale)
{
    track.Scale("eye_left", scale).Scale("eye_right", scale);
}

void AddFaceTracks(Model& m)
{
    // The expressions built with Reach and ScaleTo hold their last pose, while "blink",
    // "take_food" and "chew_food" end at rest.
    TrackMaker(m, "smile", 24).Turn("jaw", kX, Reach(-0.15f)).Scale("jaw", ScaleTo(Vec(1.3f, 1, 1)));
    TrackMaker(m, "big_smile", 24).Turn("jaw", kX, Reach(-0.35f)).Scale("jaw", ScaleTo(Vec(1.5f, 1, 1)));
    TrackMaker surprise(m, "surprise", 16);
    // Turn returns the maker itself, so its result can be passed to BothEyes, which adds the eyes
    // to the same track. This has to happen before the next maker is declared.
    BothEyes(surprise.Turn("jaw", kX, Reach(0.4f)), ScaleTo(Vec(1.35f, 1.35f, 1.35f)));
    TrackMaker sad(m, "sad", 24);
    BothEyes(sad.Turn("jaw", kX, Reach(0.15f)).Turn("head", kX, Reach(0.12f)), ScaleTo(Vec(1, 0.7f, 1)));
    TrackMaker anger(m, "anger", 20);
    // Opposite angles about z tilt the two eyes as mirror images.
    BothEyes(anger.Turn("eye_left", kZ, Reach(0.3f)).Turn("eye_right", kZ, Reach(-0.3f)), ScaleTo(Vec(1, 0.55f, 1)));
    TrackMaker scare(m, "scare", 16);
    BothEyes(scare.Turn("jaw", kX, Reach(0.25f)), ScaleTo(Vec(1.5f, 1.5f, 1.5f)));
    TrackMaker blink(m, "blink", 8);
    BothEyes(blink, ScaleBump(Vec(1, 0.08f, 1)));
    TrackMaker(m, "take_food", 12).Turn("jaw", kX, Bump(0.6f));
    // The absolute value turns one full sine into two openings of the jaw, at ticks 4 and 12 of
    // the 16.
    TrackMaker(m, "chew_food", 16).Turn("jaw", kX, [](float t) { return 0.25f * std::fabs(std::sin(2 * kPi * t)); });
    TrackMaker(m, "deform_body", 16).Scale("body", ScaleTo(Vec(1.15f, 0.9f, 1.05f)));
}

void AddFinTracks(Model& m)
{
    // Left and right get opposite signs in these tracks, so the two fins move as mirror images.
    TrackMaker(m, "plavnik_normal_move", 20).Turn("fin_left", kZ, Swing(0.5f, 1)).Turn("fin_right", kZ,
                                                                                        Swing(-0.5f, 1));
    TrackMaker(m, "plavnik_normal_move2", 20).Turn("fin_left", kY, Swing(0.6f, 1)).Turn("fin_right", kY,
                                                                                         Swing(-0.6f, 1));
    TrackMaker(m, "plavnik_wait_pose", 30).Turn("fin_left", kZ, Swing(0.2f, 1)).Turn("fin_right", kZ,
                                                                                      Swing(-0.2f, 1));
    TrackMaker(m, "plavnik_crowded", 10).Turn("fin_left", kY, Reach(0.9f)).Turn("fin_right", kY, Reach(-0.9f));
}

void AddTailTracks(Model& m, bool turtle)
{
    TrackMaker beat(m, "normal_move", 20);
    // The phase lets the tail fin trail the tail by 1.2 / (2 pi) * 20, about 3.8 ticks, so the
    // bend seems to run backwards along the body.
    beat.Turn("tail", kY, Swing(0.3f, 1)).Turn("tail_fin", kY, Swing(0.45f, 1, -1.2f));
    if (turtle)  // the turtle swims with its flippers
        beat.Turn("fin_left", kZ, Swing(0.6f, 1))
            .Turn("fin_right", kZ, Swing(-0.6f, 1))
            .Turn("back_left", kY, Swing(0.4f, 1, 1.0f))
            .Turn("back_right", kY, Swing(-0.4f, 1, 1.0f));
    TrackMaker(m, "wait_pose", 40).Turn("tail", kY, Swing(0.08f, 1)).Turn("tail_fin", kY, Swing(0.15f, 1, -1.0f));
}

void AddWholeBodyTracks(Model& m)
{
    // Each motion here starts at the rest pose, since Bump, Reach, Spin, ScaleBump, ScaleTo and a
    // Swing without a phase are all at rest at t = 0. A new track in this function has to do the
    // same, because a model may have it playing at time 0.
    TrackMaker(m, "sneeze", 30).Turn("head", kX, Bump(0.35f)).Turn("body", kX, Bump(-0.15f));
    TrackMaker(m, "laugh", 40).Turn("body", kZ, Swing(0.2f, 4)).Turn("jaw", kX, [](float t) {
        // Opens the jaw four times in the track, in step with the four swings of the body.
        return 0.3f * std::fabs(std::sin(4 * kPi * t));
    });
    TrackMaker sleep(m, "sleep", 60);
    BothEyes(sleep.Turn("body", kZ, Reach(0.35f)), ScaleTo(Vec(1, 0.1f, 1)));
    TrackMaker scare(m, "big_scare", 20);
    BothEyes(scare.Scale("body", ScaleBump(Vec(1.25f, 1.25f, 1.25f))), ScaleTo(Vec(1.6f, 1.6f, 1.6f)));
    // Ends half a turn over, the pose that the turtle's "move_on_back" holds and its
    // "rotate_to_normal" starts from.
    TrackMaker(m, "rotate_on_back", 30).Turn("body", kZ, Reach(kPi));
    TrackMaker(m, "rotate", 40).Turn("body", kY, Spin(1));
    TrackMaker(m, "head_up", 30).Turn("head", kX, Reach(-0.5f));
    TrackMaker(m, "blow", 40).Scale("body", ScaleBump(Vec(1.3f, 1.3f, 1.1f))).Turn("jaw", kX, Bump(0.3f));
    TrackMaker(m, "vert_rotate", 40).Turn("body", kX, Spin(1));
    // The same motion as "rotate", under a second name.
    TrackMaker(m, "horiz_rotate", 40).Turn("body", kY, Spin(1));
    TrackMaker(m, "scratch_head", 40).Turn("fin_right", kX, Swing(0.7f, 3)).Turn("head", kZ, Swing(0.15f, 3));
    TrackMaker(m, "greet", 40).Turn("fin_right", kZ, Swing(0.8f, 3)).Turn("body", kX, Bump(-0.1f));
    TrackMaker(m, "wink", 16).Scale("eye_right", ScaleBump(Vec(1, 0.08f, 1)));
    TrackMaker(m, "chasing_tail", 60).Turn("body", kY, Spin(1)).Turn("tail", kY, Swing(0.5f, 3));
    TrackMaker(m, "flip", 30).Turn("body", kX, Spin(1));
    TrackMaker(m, "snorts", 30).Turn("head", kX, Swing(0.15f, 3)).Turn("jaw", kX, Swing(0.2f, 3));
}

void AddTurtleTracks(Model& m)
{
    TrackMaker(m, "head_down", 30).Turn("head", kX, Reach(0.5f));
    TrackMaker(m, "head_right", 30).Turn("head", kY, Reach(-0.6f));
    TrackMaker(m, "head_left", 30).Turn("head", kY, Reach(0.6f));
    TrackMaker(m, "normal_move2", 30)
        .Turn("fin_left", kY, Swing(0.5f, 1))
        .Turn("fin_right", kY, Swing(-0.5f, 1))
        .Turn("back_left", kZ, Swing(0.3f, 1))
        .Turn("back_right", kZ, Swing(-0.3f, 1));
    // Holds the body upside down from the first key on while the tail keeps beating.
    TrackMaker(m, "move_on_back", 40).Turn("body", kZ, Hold(kPi)).Turn("tail", kY, Swing(0.3f, 2));
    // Smooth runs backwards here: the angle falls from pi at the start to 0 at the end.
    TrackMaker(m, "rotate_to_normal", 30).Turn("body", kZ, [](float t) { return kPi * (1.0f - Smooth(t)); });
}

void AddAllTracks(Model& m)
{
    // The turtle is recognised by its back flippers, so no other model may have a node of that
    // name. A fish gets 36 tracks and the turtle 42, which the line printed by Write shows.
    const bool turtle = m.Has("back_left");
    AddEyeTracks(m);
    AddFaceTracks(m);
    AddFinTracks(m);
    AddTailTracks(m, turtle);
    AddWholeBodyTracks(m);
    if (turtle)
        AddTurtleTracks(m);
}

// A five-pointed star standing upright, thick in the middle, its centre 1.7
// above the origin (the experience star's model offset brings it back), its
// points reaching 1.7 from the centre; it spins about y ("spin").
void BuildStar(Model& m)
{
    constexpr float kHeight = 1.7f, kOuter = 1.7f, kInner = 0.7f, kThickness = 0.35f;
    // The star's single node has index 0, which is the node number in the influences below.
    m.AddNode("star", "", Vec());
    const int centreFront = m.AddVertex({Vec(0, kHeight, kThickness), kZ, 0.5f, 0.5f}, {{0, 1.0f}});
    const int centreBack = m.AddVertex({Vec(0, kHeight, -kThickness), kZ * -1.0f, 0.5f, 0.5f}, {{0, 1.0f}});
    std::vector<int> rim;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and goes round in steps of 36 degrees; even steps are the points and
        // odd ones the notches between them.
        const float a = kPi / 2.0f + kPi * i / 5.0f, r = i % 2 == 0 ? kOuter : kInner;
        const Vec out(r * std::cos(a), r * std::sin(a), 0);
        const Vec p(out.x, out.y + kHeight, 0);
        rim.push_back(
            m.AddVertex({p, out.Unit(), 0.5f + 0.5f * out.x / kOuter, 0.5f - 0.5f * out.y / kOuter}, {{0, 1.0f}}));
    }
    for (int i = 0; i < 10; ++i) {
        // Front and back fan out from their own centres but share the rim, so the star is closed
        // along its edge. The modulo joins the last rim vertex to the first.
        m.Triangle(centreFront, rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % 10)]);
        m.Triangle(centreBack, rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % 10)]);
    }
    // The angle grows evenly, unlike Spin, so the star keeps its speed when the track repeats; a
    // full turn ends where it began.
    TrackMaker(m, "spin", 40).Turn("star", kY, [](float t) { return 2.0f * kPi * t; });
}

// A flat disc lying in the x-z plane with its centre 3.75 above the origin,
// the pivot the coin's flip turns about: a coin (round) or a shell (a fan of
// ribs, pointed at the hinge).
void BuildDrop(Model& m, bool shell)
{
    // The node takes the model's own name, "coin" or "shell", and is the only one, so the
    // influences below use index 0. No track is made for these two.
    m.AddNode(m.name, "", Vec());
    const Vec centre(0, 3.75f, 0);
    const float thickness = shell ? 0.5f : 0.4f;
    const int rimCount = 24;
    // Each side has its own rim, because its vertices carry that side's normal.
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        const Vec normal = kY * sign;
        const int middle = m.AddVertex({centre + normal * thickness, normal, 0.5f, 0.5f}, {{0, 1.0f}});
        std::vector<int> rim;
        for (int i = 0; i < rimCount; ++i) {
            const float a = 2.0f * kPi * i / rimCount;
            // The shell narrows to its hinge at -z and waves along its ribs.
            float r = 3.5f;
            // The shell reaches 3.8 at +z, where the sine is 1, and only 2.0 at -z, where it is
            // -1. The cosine of nine times the angle adds nine waves of 0.25 around the rim.
            if (shell)
                r = 2.0f + 1.8f * (0.5f + 0.5f * std::sin(a)) + 0.25f * std::cos(9.0f * a);
            // The rim lies at 0.3 of the thickness and the middle at the full thickness, so each
            // side bulges slightly: 0.12 against 0.4 for the coin.
            const Vec p = centre + Vec(r * std::cos(a), 0, r * std::sin(a)) + normal * (thickness * 0.3f);
            rim.push_back(m.AddVertex({p, normal, 0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)}, {{0, 1.0f}}));
        }
        for (int i = 0; i < rimCount; ++i)
            m.Triangle(middle, rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % rimCount)]);
    }
}

// --- Writing --------------------------------------------------------------

std::string F(float value)
{
    char text[32];
    // Values that are only rounding noise, such as the cosine of a quarter turn, are written as a
    // plain 0, and so is a negative zero. Other values keep five significant digits.
    std::snprintf(text, sizeof text, "%.5g", std::fabs(value) < 1e-6f ? 0.0f : value);
    return text;
}

std::string Translation(const Vec& t)
{
    // The move stands in the fourth row, _41 to _43, and the rest is the identity. This serves for
    // nodes and bones alike, since no rest pose has a rotation or a scale.
    return "<matrix _11=\"1\" _12=\"0\" _13=\"0\" _14=\"0\" _21=\"0\" _22=\"1\" _23=\"0\" _24=\"0\" _31=\"0\" "
           "_32=\"0\" _33=\"1\" _34=\"0\" _41=\"" +
           F(t.x) + "\" _42=\"" + F(t.y) + "\" _43=\"" + F(t.z) + "\" _44=\"1\"/>";
}

std::string VectorKeyText(const char* element, const VectorKey& key)
{
    return std::string("<") + element + " time=\"" + std::to_string(key.tick) + "\" x=\"" + F(key.value.x) +
           "\" y=\"" + F(key.value.y) + "\" z=\"" + F(key.value.z) + "\"/>";
}

// Turns by angle about the axis, as a rotation key: the quaternion of the
// opposite turn, whose transposed matrix the engine composes.
std::string RotationKeyText(const RotationKey& key)
{
    // The axis is scaled to 1 first, so that the sine and cosine make a unit quaternion. Half a
    // turn about z gives z = -1 and w = 0.
    const Vec axis = key.axis.Unit() * std::sin(-key.angle / 2.0f);
    return "<rotation time=\"" + std::to_string(key.tick) + "\" x=\"" + F(axis.x) + "\" y=\"" + F(axis.y) +
           "\" z=\"" + F(axis.z) + "\" w=\"" + F(std::cos(-key.angle / 2.0f)) + "\"/>";
}

void WriteNode(std::FILE* f, const Model& m, int node, int depth)
{
    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    const Node& n = m.nodes[static_cast<std::size_t>(node)];
    std::fprintf(f, "%s<node name=\"%s\">%s\n", indent.c_str(), n.name.c_str(), Translation(m.Local(node)).c_str());
    // Writes the children inside their parent's element by searching the whole list for nodes that
    // name it. The recursion ends because a node can only name a parent added before it.
    for (std::size_t child = 0; child < m.nodes.size(); ++child)
        if (m.nodes[child].parent == node)
            WriteNode(f, m, static_cast<int>(child), depth + 1);
    std::fprintf(f, "%s</node>\n", indent.c_str());
}

void WriteMesh(std::FILE* f, const Model& m)
{
    // The material name must match the id that WriteModel gives the single material.
    std::fprintf(f, "    <mesh id=\"%s\" material=\"skin\">\n", m.name.c_str());
    std::fprintf(f, "      <vertices count=\"%zu\">\n", m.vertices.size());
    for (const Vertex& v : m.vertices)
        std::fprintf(f, "        <vertex x=\"%s\" y=\"%s\" z=\"%s\" nx=\"%s\" ny=\"%s\" nz=\"%s\" tu=\"%s\" tv=\"%s\"/>\n",
                     F(v.p.x).c_str(), F(v.p.y).c_str(), F(v.p.z).c_str(), F(v.n.x).c_str(), F(v.n.y).c_str(),
                     F(v.n.z).c_str(), F(v.u).c_str(), F(v.v).c_str());
    std::fprintf(f, "      </vertices>\n      <faces count=\"%zu\">\n", m.indices.size() / 3);
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        std::fprintf(f, "        <face a=\"%d\" b=\"%d\" c=\"%d\"/>\n", m.indices[i], m.indices[i + 1], m.indices[i + 2]);
    std::fprintf(f, "      </faces>\n      <bones count=\"%zu\">\n", m.nodes.size());
    // Each node becomes a bone, even one that moves no vertex, and the index b serves nodes and
    // weights alike.
    for (std::size_t b = 0; b < m.nodes.size(); ++b) {
        std::fprintf(f, "        <bone node=\"%s\">\n          %s\n", m.nodes[b].name.c_str(),
                     Translation(m.nodes[b].at * -1.0f).c_str());
        for (const auto& [vertex, weight] : m.weights[b])
            std::fprintf(f, "          <weight vertex=\"%d\" weight=\"%s\"/>\n", vertex, F(weight).c_str());
        std::fprintf(f, "        </bone>\n");
    }
    std::fprintf(f, "      </bones>\n    </mesh>\n");
}

void WriteTrack(std::FILE* f, const Track& track)
{
    // Key times are in ticks, and the tick rate written here turns them into seconds: 40 ticks at
    // 20 a second last 2 seconds.
    std::fprintf(f, "    <animation name=\"%s\" duration=\"%d\" ticksPerSec=\"%d\">\n", track.name.c_str(),
                 track.duration, kTicksPerSecond);
    for (const Channel& channel : track.channels) {
        std::fprintf(f, "      <channel node=\"%s\">\n        <positions>", channel.node.c_str());
        for (const VectorKey& key : channel.positions)
            std::fprintf(f, "%s", VectorKeyText("position", key).c_str());
        std::fprintf(f, "</positions>\n        <rotations>\n");
        for (const RotationKey& key : channel.rotations)
            std::fprintf(f, "          %s\n", RotationKeyText(key).c_str());
        std::fprintf(f, "        </rotations>\n        <scalings>");
        for (const VectorKey& key : channel.scalings)
            std::fprintf(f, "%s", VectorKeyText("scaling", key).c_str());
        std::fprintf(f, "</scalings>\n      </channel>\n");
    }
    std::fprintf(f, "    </animation>\n");
}

bool WriteModel(const std::string& path, const Model& m)
{
    // The folder must exist already, since fopen does not create it. An existing file is replaced.
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    std::fprintf(f, "<!-- Made by tools/models/SampleModels.cpp (tools/make-models.sh); edit the tool, not this file. -->\n");
    std::fprintf(f, "<model name=\"%s\">\n  <materials>\n", m.name.c_str());
    std::fprintf(f, "    <material id=\"skin\"><diffuse r=\"1\" g=\"1\" b=\"1\" a=\"1\"/><specular r=\"0\" g=\"0\" "
                    "b=\"0\" power=\"0\"/><emissive r=\"0\" g=\"0\" b=\"0\"/><texture name=\"%s\"/></material>\n",
                 m.texture.c_str());
    std::fprintf(f, "  </materials>\n  <meshes>\n");
    WriteMesh(f, m);
    std::fprintf(f, "  </meshes>\n");
    // The mesh hangs on a top node of its own with no offset, beside the skeleton, whose top nodes
    // the loop below writes with their children.
    std::fprintf(f, "  <node name=\"%s_mesh\">%s<mesh ref=\"%s\"/></node>\n", m.name.c_str(),
                 Translation(Vec()).c_str(), m.name.c_str());
    for (std::size_t node = 0; node < m.nodes.size(); ++node)
        if (m.nodes[node].parent < 0)
            WriteNode(f, m, static_cast<int>(node), 1);
    std::fprintf(f, "  <animations>\n");
    for (const Track& track : m.tracks)
        WriteTrack(f, track);
    std::fprintf(f, "  </animations>\n</model>\n");
    // Closing writes out the remaining text, so a failure at that point also counts as a failed
    // model.
    return std::fclose(f) == 0;
}

// The kinds' shapes: plain fish in several builds, the school fish "neon"
// and the preview fish "angelFish" and "batfish".
struct Kind {
    const char* name;
    Shape shape;
};

std::vector<Kind> FishKinds()
{
    std::vector<Kind> kinds;
    auto add = [&kinds](const char* name, float length, float height, float width, float roundness, float hump,
                        float tailLength, float tailSpread, float tailFork, float dorsal, float anal, float fin,
                        float eye) {
        // Shape is filled by position, so this order must follow its fields exactly; a new field
        // in the middle of Shape would silently shift the values after it.
        kinds.push_back({name, Shape{length, height, width, roundness, hump, tailLength, tailSpread, tailFork,
                                     dorsal, anal, fin, eye}});
    };
    add("goldfish", 90, 24, 12, 0.45f, 0.0f, 40, 22, 0.5f, 14, 6, 18, 5);
    add("clownfish", 90, 22, 11, 0.4f, 0.0f, 24, 16, 0.1f, 10, 6, 16, 4.5f);
    add("angelFish", 70, 34, 6, 0.6f, 0.0f, 26, 18, 0.3f, 44, 40, 20, 4.5f);
    add("neon", 60, 9, 5, 0.45f, 0.0f, 16, 8, 0.5f, 5, 3, 9, 3);
    add("orange", 100, 26, 11, 0.5f, 0.1f, 28, 20, 0.3f, 12, 5, 18, 5);
    add("parrotfish", 120, 30, 14, 0.4f, -0.1f, 30, 22, 0.2f, 10, 6, 22, 5.5f);
    add("mandarine", 80, 20, 12, 0.35f, 0.0f, 22, 16, 0.0f, 16, 10, 20, 5);
    add("emperor", 110, 36, 10, 0.5f, 0.1f, 26, 22, 0.2f, 14, 10, 20, 5);
    add("grouper", 140, 30, 18, 0.35f, 0.0f, 30, 22, 0.0f, 10, 6, 26, 5);
    add("firefish", 100, 12, 7, 0.5f, 0.0f, 24, 12, 0.3f, 30, 6, 14, 4);
    add("bird_wrasse", 130, 20, 10, 0.55f, 0.0f, 30, 22, 0.5f, 8, 4, 20, 4.5f);
    add("indigo", 95, 28, 10, 0.5f, 0.0f, 26, 18, 0.2f, 12, 8, 18, 5);
    add("batfish", 60, 40, 7, 0.7f, 0.0f, 18, 14, 0.1f, 50, 46, 16, 4.5f);
    add("coral_hogfish", 110, 28, 12, 0.45f, -0.2f, 28, 20, 0.4f, 12, 8, 20, 5);
    add("jack_crevalle", 130, 34, 12, 0.55f, 0.0f, 36, 30, 0.8f, 10, 6, 22, 5.5f);
    return kinds;
}

bool Write(const std::string& dir, Model& m)
{
    // The star brings its own track, and the coin and the shell have none; they also lack the
    // nodes that the fish tracks move. The tracks are appended to the model, so Write should be
    // called once for each.
    if (m.name != "star" && m.name != "coin" && m.name != "shell")
        AddAllTracks(m);
    std::printf("%s: %zu vertices, %zu tracks\n", m.name.c_str(), m.vertices.size(), m.tracks.size());
    return WriteModel(dir + "/" + m.name + ".xml", m);
}

}  // namespace

bool WriteSampleModels(const std::string& dir)
{
    // Write stands before "&& ok" in the lines below, so the remaining models are still written
    // after one has failed. The result is true only if all of them succeeded.
    bool ok = true;
    for (const Kind& kind : FishKinds()) {
        // A fresh Model each time, because the build functions append to whatever lists they are
        // given.
        Model m;
        m.name = kind.name;
        m.texture = m.name + "_skin";
        BuildFish(m, kind.shape);
        ok = Write(dir, m) && ok;
    }
    Model seahorse;
    seahorse.name = "seahorse";
    seahorse.texture = "seahorse_skin";
    BuildSeahorse(seahorse);
    ok = Write(dir, seahorse) && ok;
    Model turtle;
    turtle.name = "turtle";
    turtle.texture = "turtle_skin";
    BuildTurtle(turtle);
    ok = Write(dir, turtle) && ok;
    Model star;
    star.name = "star";
    star.texture = "star_skin";
    BuildStar(star);
    ok = Write(dir, star) && ok;
    for (const char* drop : {"coin", "shell"}) {
        Model m;
        m.name = drop;
        m.texture = m.name + "_skin";
        // The name decides the outline: "shell" gets the ribbed fan and "coin" the plain circle.
        BuildDrop(m, m.name == "shell");
        ok = Write(dir, m) && ok;
    }
    return ok;
}
