/*
 * Connects the match-3 field to the panels and piece effects it creates. RegisterMatch3FxTypes
 * fills a map from panel name to maker and then installs three hooks: MakePanel for the panels,
 * and two makers in CellContent for treasure glints and ground cracks. The hooks run later, when
 * they are called, so registration has to come before the first panel or piece effect is wanted.
 */
#include "match3fx/Match3FxRegistration.h"

#include "core/Log.h"
#include "gui/WidgetTypeRegistry.h"
#include "match3board/CellContent.h"
#include "match3board/Match3Panels.h"
#include "match3fx/EyePanel.h"
#include "match3fx/GroundCrackingEffect.h"
#include "match3fx/JewelShining.h"
#include "match3fx/LoseLifePopupWidget.h"
#include "match3fx/Match3MenuPanel.h"
#include "match3fx/Match3MoneyPanel.h"
#include "match3fx/Match3TimerPanel.h"

#include <map>

namespace {

std::map<std::string, Match3PanelMaker>& Makers()
{
    // Built at first use, so a maker can be added even while other files' static objects are being
    // initialised.
    static std::map<std::string, Match3PanelMaker> makers;
    return makers;
}

std::shared_ptr<Panel> MakePanel(const std::string& name, rapidxml::xml_node<char>* element)
{
    static int nextId = 0;
    auto found = Makers().find(name);
    if (found == Makers().end()) {
        // The field knows names whose panels may not be built yet: a note, not a fault.
        Core::LogWrite("Match3Panels.xml: no panel of the name \"" + name + "\" is built; skipped");
        return nullptr;
    }
    // Ids count up over the whole run, and makers that ignore them use them up too: a money, a
    // timer and an eye panel made in that order take 0, 1 and 2, though the timer drops its 1.
    std::shared_ptr<Panel> panel = found->second(nextId++);
    if (panel)
        panel->Load(element);
    return panel;
}

// A treasure's glint as the piece's effect: it never finishes.
class TreasureSparkle : public PieceEffect {
public:
    explicit TreasureSparkle(std::unique_ptr<JewelShiningBase> shining) : shining(std::move(shining)) {}

    bool Update(float dt) override
    {
        shining->Update(dt);
        return false;
    }
    bool IsRunning() const override { return shining->IsShining(); }
    void Draw(const FPoint& position) override { shining->Draw(position); }
    void Start() override { shining->StartShine(); }
    // Start sets off only the glint; the particle effect is started from here, separately.
    void Restart() override { shining->StartEffect(); }

private:
    std::unique_ptr<JewelShiningBase> shining;
};

std::shared_ptr<PieceEffect> MakeTreasureSparkle(rapidxml::xml_node<char>* flight, const std::string& particle,
                                                 bool diagonal, Render::Texture* artefactPicture)
{
    if (!flight)
        return nullptr;  // no sparkle without its element
    // The diagonal kind needs the picture and ignores the particle name; the other kind looks up
    // its jewel elements by that name and ignores the picture.
    if (diagonal)
        return std::make_shared<TreasureSparkle>(std::make_unique<JewelShiningDiagonal>(flight, artefactPicture));
    return std::make_shared<TreasureSparkle>(std::make_unique<JewelShining>(flight, particle));
}

}  // namespace

void AddMatch3PanelMaker(const std::string& name, Match3PanelMaker maker)
{
    Makers()[name] = std::move(maker);
}

void RegisterMatch3FxTypes()
{
    Core::RegisterWidgetType("LoseLifePopupWidget", &LoseLifePopupWidget::Create);
    AddMatch3PanelMaker("Match3MoneyPanel", [](int id) { return std::make_shared<Match3MoneyPanel>(id); });
    AddMatch3PanelMaker("Match3TimerPanel", [](int) { return std::make_shared<Match3TimerPanel>(); });
    AddMatch3PanelMaker("Match3MenuPanel", [](int) { return std::make_shared<Match3MenuPanel>(); });
    AddMatch3PanelMaker("Match3EyePanel", [](int id) { return std::make_shared<EyePanel>(id); });
    SetMatch3PanelFactory(MakePanel);
    CellContent::makeTreasureSparkle = MakeTreasureSparkle;
    CellContent::makeGroundCracking = []() -> std::shared_ptr<PieceEffect> {
        // Loading waits for the first crack and happens once per run; later effects find the
        // textures loaded.
        static bool texturesLoaded = false;
        if (!texturesLoaded) {
            GroundCrackingEffect::LoadTextures();
            texturesLoaded = true;
        }
        return std::make_shared<GroundCrackingEffect>();
    };
}
