/*
 * Sets up a complete DesignPanel with known sizes, so that tests can work out positions by hand.
 * Sample decorations are made from XML text, and the player's inventory is written directly as
 * item records. A test usually fills the inventory, loads a panel that is already at rest, and
 * then uses the mouse helpers to pick elements from its stacks. Other helpers read back stack
 * sizes, labels and posted messages, or provide a decoration that is being dragged in the tank.
 */
#pragma once

// The design panel over the sample decorations of the decoration tests:
// "Shell" (drawn 60 x 56, price 100) and "Rock" (the same picture), and
// "Wide" (200 x 100). The panel stands at (0, 0): an opaque bottom frame
// 800 x 150 at (0, 0), an opaque top frame 800 x 20 at (0, 150); its list
// starts at (100, 75) with slots 100 apart, boxes 100 x 100.
#include "../decor/MoverFixture.h"

#include "tankscreen/DecorationBookmarkElement.h"
#include "tankscreen/DesignPanel.h"
#include "widgets/SmoothChangableFloat.h"
#include "widgets/SmoothInsertableList.h"
#include "widgets/TextPrinter.h"

#include <memory>
#include <string>
#include <vector>

// The global decoration root points into a member document, so it is valid only between SetUp and
// TearDown.
class DesignPanelTest : public MoverTest {
protected:
    using Element = DesignPanel::DecorationBookmarkElement;

    void SetUp() override
    {
        // The base comes first, because the player and the decoration list used below are prepared
        // there.
        MoverTest::SetUp();
        DeclareFrames();
        GameInfoTestAccess::DecorationsRoot() = decorations.Root();
        DecorationDescription rock;
        rock.name = "Rock";
        rock.type = "beauty";
        rock.price = 100;
        GameInfoTestAccess::Decorations().push_back(rock);
        player->itemInfosBuffer.clear();
    }
    void TearDown() override
    {
        // Cleared before the document that owns the nodes is destroyed, so that no later test can
        // follow a dangling root.
        GameInfoTestAccess::DecorationsRoot() = nullptr;
        MoverTest::TearDown();
    }

    static void DeclareFrames()
    {
        // The directory is static like the flag: the pictures are declared once per process, and
        // their files have to stay for the tests that follow.
        static TestSupport::TempDir pictures;
        static bool declared = false;
        if (declared)
            return;
        declared = true;
        Declare(pictures, "DesignBottom", 800, 150, 800);
        Declare(pictures, "DesignTop", 800, 20, 800);
        Declare(pictures, "DesignWide", 200, 100, 200);
    }

    // Copies the sample decoration under another element name. The opening tag is matched without
    // its bracket, as attributes may follow, and the closing tag as a whole. A sample without
    // these tags would make replace throw std::out_of_range.
    static std::string Renamed(const std::string& name)
    {
        std::string text = kSampleDecoration;
        text.replace(text.find("<Shell"), 6, "<" + name);
        text.replace(text.find("</Shell>"), 8, "</" + name + ">");
        return text;
    }

    // Records of the inventory, in order.
    void Inventory(const std::vector<std::string>& names)
    {
        // The given names replace the whole inventory instead of adding to it. Repeated names give
        // separate records.
        player->itemInfosBuffer.clear();
        for (const std::string& name : names)
            player->itemInfosBuffer.push_back(Record(name));
    }
    static std::shared_ptr<TankInfo::ItemInfo> Record(const std::string& name, bool mirrored = false)
    {
        auto record = std::make_shared<TankInfo::ItemInfo>();
        record->name = name;
        record->type = "beauty";
        record->mirrored = mirrored;
        return record;
    }
    std::vector<std::string> InventoryNames() const
    {
        std::vector<std::string> names;
        for (const auto& record : player->itemInfosBuffer)
            names.push_back(record->name);
        return names;
    }

    // The panel is sent into its appearance and then settled, so callers get it after its opening
    // movement. The document ends here, so the panel cannot rely on the XML nodes afterwards.
    std::unique_ptr<DesignPanel> LoadedPanel(const std::string& element = kPanelElement)
    {
        auto panel = std::make_unique<DesignPanel>(3);
        XmlTestDocument document(element);
        panel->Load(document.Root());
        panel->AcceptMessage(Message("Set_STATE_APPEARANCE"));
        Settle(*panel);
        return panel;
    }
    static void Settle(DesignPanel& panel)
    {
        // Sixty steps of 0.02 make 1.2 seconds, well beyond the list's ease of 0.1. Small steps
        // let changes that start one after another finish as well.
        for (int i = 0; i < 60; ++i)
            panel.Update(0.02f);
    }
    // The stacks' sizes, gaps as 0.
    static std::vector<std::size_t> Stacks(const DesignPanel& panel)
    {
        std::vector<std::size_t> sizes;
        for (const auto& item : panel.GetList()->GetItems())
            sizes.push_back(item.objects.size());
        return sizes;
    }
    // Draws the panel once and then reads the count label of each stack's head. Gaps have no head
    // and are left out, so an index in the answer need not be the stack's index: heads at 0 and 2
    // give two labels.
    static std::vector<std::string> Labels(DesignPanel& panel)
    {
        panel.DrawContent(IPoint(0, 0), 1.0f);
        std::vector<std::string> labels;
        for (int i = 0; i < int(panel.GetList()->GetItems().size()); ++i)
            if (Element* head = panel.GetStackHead(i))
                labels.push_back(head->countLabel->text);
        return labels;
    }
    // The mouse at a screen point (y up).
    static IPoint Mouse(int x, int y)
    {
        Core::inputSystem.OnMouseMove(x, 767 - y);
        return IPoint(x, y);
    }
    static IPoint HeadPoint(DesignPanel& panel, int stack)
    {
        const Element* head = panel.GetStackHead(stack);
        // A stack without a head gives a point far outside the panel and leaves the mouse where it
        // was, so a press there picks nothing.
        return head ? Mouse(int(head->position.x), int(head->position.y)) : IPoint(-1000, -1000);
    }
    // A press on the stack's first element: the picked element, or null.
    std::shared_ptr<Element> Pick(DesignPanel& panel, int stack)
    {
        panel.MouseDown(HeadPoint(panel, stack));
        return panel.GetDraggedElement();
    }
    // Empty data matches a message with any data, so the default asks for the name alone.
    bool WasPosted(const std::vector<Message>& posted, const std::string& name, const std::string& data = "") const
    {
        for (const Message& message : posted)
            if (message.is(name) && (data.empty() || message.getData() == data))
                return true;
        return false;
    }
    // A decoration standing in the tank, picked up in design mode and moved
    // by (40, 0): its place before the move is the one it saved.
    std::shared_ptr<BeautyMover> DraggedInTank(const std::string& name = "Shell")
    {
        // The design state is set before the press, since picking up a decoration depends on it.
        TankScreenState::activeWidgetStates = {"Design"};
        // Any name other than "Shell" is read from the Rock document, so pass one of these two.
        XmlTestDocument* source = name == "Shell" ? &document : &rockDocument;
        auto mover = std::make_shared<BeautyMover>(source->Root(), "beauty", name,
                                                   math::Vector3(512.0f, 0.0f, -600.0f), -1.0f, false, "", false, true);
        // A step of no time comes before the middle is asked for, so that the decoration has been
        // placed once. The button is not released afterwards: the caller gets it still being
        // dragged.
        mover->Update(0.0f);
        const IPoint press = Middle(*mover);
        mover->MouseDown(press);
        mover->MouseMove(IPoint(press.x + 40, press.y));
        return mover;
    }

    // The six slots have their middles at x 100 to 600, and boxes 100 wide cover 50 to 650,
    // exactly the clipping rectangle. The scrolling areas lie outside it, at 0 to 40 and 660 to
    // 700, so a mouse over a slot does not touch them.
    static constexpr const char* kPanelElement = R"xml(<panel name="Design" x="0" y="0" decorationsNubmerTextId="DesignCount">
  <top textureId="DesignTop" x="0" y="150"/>
  <bottom textureId="DesignBottom" x="0" y="0"/>
  <caption textureId="DecorMask" x="400" y="160"/>
  <closeButton x="780" y="160" textureIdBase="Knob"/>
  <scrollingObjectMaxSize x="100" y="100"/>
  <list name="DesignList" easeA="0.5" easeB="0.5" easeDuration="0.1" activeStatesNumber="6">
    <firstScrollingObjectPos x="100" y="75"/>
    <shift x="100" y="0"/>
    <clippingRect x="50" y="25" width="600" height="100"/>
    <scrollingLeftRect x="0" y="25" width="40" height="100"/>
    <scrollingRightRect x="660" y="25" width="40" height="100"/>
    <scrollLeftButton x="20" y="75" textureIdBase="Knob"/>
    <scrollRightButton x="680" y="75" textureIdBase="Knob"/>
  </list>
</panel>)xml";

    // Here Rock is the root element, as DraggedInTank needs it; in the collection below it is a
    // child, found by its name.
    XmlTestDocument rockDocument{Renamed("Rock")};
    // Wide is twice as wide as high, so its width decides the fit in a square box, and it has only
    // the idle state.
    XmlTestDocument decorations{"<Decorations>" + std::string(kSampleDecoration) + Renamed("Rock") +
                                "<Wide t=\"beauty\" price=\"1\"><baseTex texId=\"DesignWide\"/><States><State "
                                "t=\"idle\"><item t=\"static\" texId=\"DesignWide\"/></State></States><Events>"
                                "<Event eName=\"EVENT_NORMAL\" eComb=\"idle(1)\"/></Events></Wide></Decorations>"};
};
