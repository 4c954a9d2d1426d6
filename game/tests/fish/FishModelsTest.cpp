// The sample data of the fish kinds: data/fishes.xml, the models its kinds
// name (declared in data/Resources.xml, made by tools/make-models.sh) and the
// tracks the fish's animation controllers play on them.
#include "core/Xml.h"
#include "fixtures/RecordingDeviceScope.h"
#include "fixtures/ResourceFixture.h"
#include "scene/graph/Animation.h"
#include "scene/graph/KeyFramedAnimation.h"
#include "scene/graph/ModelNode.h"
#include "scene/model/XmlContentProvider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The tracks of the eyes, the face, the fins and the tail.
const char* const kPartTracks[] = {"eyes_up", "eyes_down", "eyes_right", "eyes_left", "smile", "big_smile",
                                   "surprise", "sad", "anger", "scare", "blink", "take_food", "chew_food",
                                   "deform_body", "plavnik_normal_move", "plavnik_normal_move2",
                                   "plavnik_wait_pose", "plavnik_crowded", "normal_move", "wait_pose"};
// The whole-body tracks, which a kind's description lists among its
// specific animations.
const char* const kWholeBodyTracks[] = {"sneeze", "laugh", "sleep", "big_scare", "rotate_on_back", "rotate",
                                        "head_up", "blow", "vert_rotate", "horiz_rotate", "move_on_back",
                                        "rotate_to_normal", "scratch_head", "greet", "wink", "chasing_tail",
                                        "flip", "snorts"};
// Whole-body tracks that begin on the back: only a model whose kind lists
// them, or the turtle's, may carry them.
const char* const kOnBackTracks[] = {"move_on_back", "rotate_to_normal"};
// The turtle's own, which its path keeps silent.
const char* const kTurtleTracks[] = {"head_down", "head_right", "head_left", "normal_move2"};
// Every track the turtle's path keeps silent.
const char* const kTurtleSilentTracks[] = {"head_up",      "head_down",    "head_right",       "head_left",
                                           "normal_move2", "move_on_back", "rotate_to_normal", "rotate_on_back"};
// The nodes of the fish models, the turtle's two back flippers among them.
const char* const kNodes[] = {"body",     "head",      "jaw",  "eye_left", "eye_right",  "fin_left",
                              "fin_right", "tail",     "tail_fin", "back_left", "back_right"};

// The array length is deduced from the argument, so one function searches all the track tables
// whatever their size. Names are compared by their text, not by pointer.
template <std::size_t N>
bool Among(const char* const (&names)[N], const std::string& name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// One fish element of fishes.xml, reduced to what the tests compare. The model field comes from
// the attribute animationId and is also the name of the model's file.
struct Kind {
    int id;
    std::string name, model;
    bool gregarious;
    std::vector<std::string> specificAnimations;
};

std::vector<Kind> ReadKinds()
{
    // A file that cannot be loaded is recorded as a failure but does not stop the function.
    // Without a root element the loop does not start and the list stays empty, which the minimum
    // of 17 kinds then rejects.
    Xml::TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile(SourceDataFolder() + "fishes.xml"));
    std::vector<Kind> kinds;
    for (const Xml::TiXmlElement* fish = document.RootElement() ? document.RootElement()->FirstChildElement("fish") : nullptr;
         fish; fish = fish->NextSiblingElement("fish")) {
        // A missing name becomes an empty string, but animationId has no such fallback: every fish
        // element must have it, since a string cannot be built from a null pointer.
        Kind kind{0, fish->Attribute("name") ? fish->Attribute("name") : "", fish->Attribute("animationId"), false, {}};
        // The id keeps its initial 0 if the attribute is absent, so only the first kind could lack
        // one and still pass the comparison of id and position.
        fish->QueryIntAttribute("id", &kind.id);
        // Only the exact text "true" counts; a missing attribute or any other spelling means the
        // kind does not form schools.
        kind.gregarious = fish->Attribute("gregarious") && std::string(fish->Attribute("gregarious")) == "true";
        const Xml::TiXmlElement* animations = fish->FirstChildElement("specificAnimations");
        // A kind without a specificAnimations element is allowed and simply gets an empty list.
        for (const Xml::TiXmlElement* a = animations ? animations->FirstChildElement("animation") : nullptr; a;
             a = a->NextSiblingElement("animation"))
            kind.specificAnimations.push_back(a->Attribute("name"));
        kinds.push_back(kind);
    }
    return kinds;
}

std::set<std::string> DeclaredModels()
{
    // Each declaration becomes one string of id and path, so a single lookup checks both. The
    // turtle, for example, has to appear as "turtle=models/turtle.xml". Declarations from every
    // ModelAnimations group are merged.
    Xml::TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile(SourceDataFolder() + "Resources.xml"));
    std::set<std::string> models;
    for (const Xml::TiXmlElement* group = document.RootElement()->FirstChildElement("ModelAnimations"); group;
         group = group->NextSiblingElement("ModelAnimations"))
        for (const Xml::TiXmlElement* model = group->FirstChildElement("animation"); model;
             model = model->NextSiblingElement("animation"))
            models.insert(std::string(model->Attribute("id")) + "=" + model->Attribute("path"));
    return models;
}

TEST(FishKinds, TheTableHoldsTheKindsTheGameNeeds)
{
    const std::vector<Kind> kinds = ReadKinds();
    ASSERT_GE(kinds.size(), 17u);
    // Kinds are numbered by their position, so inserting or reordering entries in the middle of
    // the table fails here unless the ids are changed to match.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i].id, int(i)) << "a kind's place is its number";
    EXPECT_EQ(kinds[0].name, "goldfish") << "the new player's fish";
    EXPECT_EQ(kinds[1].name, "clownfish");
    EXPECT_EQ(kinds[16].model, "turtle") << "the tutorial's guide";
    std::set<std::string> models;
    int schools = 0;
    for (const Kind& kind : kinds) {
        models.insert(kind.model);
        // A bool adds as 0 or 1, so this counts the kinds that form schools; at least one is
        // required.
        schools += kind.gregarious;
        // A misspelt animation in the data is caught here, because every listed name has to be one
        // of the known whole-body tracks.
        for (const std::string& animation : kind.specificAnimations)
            EXPECT_TRUE(Among(kWholeBodyTracks, animation)) << kind.name << ": " << animation;
    }
    EXPECT_GT(schools, 0);
    for (const char* model : {"seahorse", "turtle", "angelFish", "batfish"})
        EXPECT_EQ(models.count(model), 1u) << model;
    const std::set<std::string> declared = DeclaredModels();
    // The star is checked along with the fish because its model is declared in the same way,
    // though the fish table need not mention it.
    models.insert("star");
    for (const std::string& model : models)
        EXPECT_EQ(declared.count(model + "=models/" + model + ".xml"), 1u) << model << " is declared";
}

std::shared_ptr<SceneGraph::ModelNode> LoadModel(const std::string& name)
{
    return SceneGraph::XmlContentProvider().Load(SourceDataFolder() + "models/" + name + ".xml");
}

TEST(FishKinds, EveryModelHoldsTheTracksOfTheFishControllers)
{
    // The scope is opened before the first model is loaded and destroyed after the last one, so
    // the recording device is in place for the whole life of every model.
    RecordingDeviceScope device;
    for (const Kind& kind : ReadKinds()) {
        const std::string& name = kind.model;
        const std::shared_ptr<SceneGraph::ModelNode> model = LoadModel(name);
        ASSERT_NE(model, nullptr) << name;
        // A single listed on-back track is enough to require both of them; the turtle needs them
        // whatever its list says.
        const bool onBack = name == "turtle" || std::any_of(kind.specificAnimations.begin(),
                                                             kind.specificAnimations.end(), [](const std::string& a) {
                                                                 return Among(kOnBackTracks, a);
                                                             });
        // An ordinary fish needs 36 tracks: the 20 part tracks and the 18 whole-body ones less the
        // two that begin on the back. A kind that turns over needs 38, and the turtle 42 with its
        // own four.
        std::vector<const char*> wanted(std::begin(kPartTracks), std::end(kPartTracks));
        for (const char* track : kWholeBodyTracks)
            if (onBack || !Among(kOnBackTracks, track))
                wanted.push_back(track);
        if (name == "turtle")
            wanted.insert(wanted.end(), std::begin(kTurtleTracks), std::end(kTurtleTracks));
        for (const char* track : wanted) {
            const auto found = model->GetAnimations().find(track);
            // This has to be a fatal check, since the next line reads through the iterator and
            // must not do so when the track was not found.
            ASSERT_NE(found, model->GetAnimations().end()) << name << " has no " << track;
            const auto& channels = found->second->GetChannels();
            EXPECT_FALSE(channels.empty()) << name << " " << track;
            for (const auto& [node, channel] : channels) {
                // The cast is unchecked and relies on every channel of these models being
                // key-framed. A model with another kind of channel would need a different test
                // here.
                const auto& keys = static_cast<const SceneGraph::KeyFramedAnimationChannel&>(*channel);
                // A track must not merely exist: each channel has to hold at least one scaling key
                // and one position key.
                EXPECT_FALSE(keys.GetScalingKeys().empty()) << name << " " << track << " " << channel->GetName();
                EXPECT_FALSE(keys.GetPositionKeys().empty()) << name << " " << track << " " << channel->GetName();
            }
        }
        // These six nodes are required in every model, unlike the back flippers, which kNodes
        // lists for the turtle.
        for (const char* node : {"eye_left", "eye_right", "fin_left", "fin_right", "tail", "jaw"})
            EXPECT_NE(model->FindNodeByName(node), nullptr) << name << " " << node;
    }
}

// The tracks no controller of the kind claims (nor the turtle's path
// silences) keep the weight of 1 a track is made with and, stopped at time
// 0, add their first pose: a fish none of whose tracks plays stands at rest.
TEST(FishKinds, AFishWhoseTracksAllRestStandsInItsRestPose)
{
    RecordingDeviceScope device;
    for (const Kind& kind : ReadKinds()) {
        const std::shared_ptr<SceneGraph::ModelNode> model = LoadModel(kind.model);
        ASSERT_NE(model, nullptr) << kind.model;
        for (auto& [track, animation] : model->GetAnimations()) {
            const bool listed = std::find(kind.specificAnimations.begin(), kind.specificAnimations.end(), track) !=
                                kind.specificAnimations.end();
            // A weight of 0 takes the track out of the pose. A whole-body track that the kind does
            // not list, such as "wink", keeps its weight, so its first pose must leave the nodes
            // where they rest.
            if (Among(kPartTracks, track) || listed || (kind.model == "turtle" && Among(kTurtleSilentTracks, track)))
                animation->SetWeight(0.0f);
        }
        // No time passes in this update; it is needed to apply the new weights to the nodes before
        // their poses are compared.
        model->Update(0.0f);
        for (const char* name : kNodes) {
            const std::shared_ptr<SceneGraph::SceneNode> node = model->FindNodeByName(name);
            // Not every model has every node of the list, so a missing one is skipped here; the
            // nodes that must exist are checked in the test above.
            if (node) {
                // The animated pose is compared with the node's own local transform, with a
                // tolerance of 0.001 for rounding when the tracks are blended.
                EXPECT_TRUE(node->GetPoseTransform().IsNearlyEqual(node->GetLocalTransform(), 1e-3f))
                    << kind.name << " (" << kind.model << "): " << name << " is out of its rest pose";
            }
        }
    }
}

}  // namespace
