#include "Match3PanelsPage.h"

#include "app/XmlFile.h"
#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "match3/Match3Tuning.h"
#include "match3fx/Match3TimerPanel.h"
#include "resources/ResourceManager.h"

namespace {

using Element = rapidxml::xml_node<char>;

constexpr const char* kDescriptionFile = "Match3Description.xml";
constexpr float kPauseAfterTimeOut = 2.0f;  // seconds the empty glass stays before the next level

}  // namespace

Match3PanelsPage::Match3PanelsPage(const Element* element)
    : ShowcasePage(element), panelsFile(Xml::ReadStringOr(element, "panels", "Match3Panels.xml")),
      textsFile(Xml::ReadStringOr(element, "texts", "")), seconds(Xml::ReadFloatOr(element, "seconds", 30.0f))
{
}

Match3PanelsPage::~Match3PanelsPage() = default;

void Match3PanelsPage::Open()
{
    Close();
    if (!textsLoaded && !textsFile.empty()) {
        textsLoaded = true;
        if (!Core::resourceManager.LoadExcelTexts(textsFile, false))
            Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
    }
    // The float and the lost coins fall with the field's gravity.
    if (std::shared_ptr<XmlFile> description = XmlFile::Open(kDescriptionFile))
        if (rapidxml::xml_node<char>* root = description->GetRoot())
            Match3Settings().Read(root, kDescriptionFile);
    panelsDocument = XmlFile::Open(panelsFile);
    const Element* root = panelsDocument ? panelsDocument->GetRoot() : nullptr;
    for (const Element* element = root ? root->first_node("panel") : nullptr; element;
         element = element->next_sibling("panel")) {
        if (Xml::ReadStringOr(element, "name", "") != "Match3TimerPanel")
            continue;
        timer = std::make_shared<Match3TimerPanel>();
        timer->Load(element);
    }
    if (!timer) {
        Core::LogError("Showcase: no panel \"Match3TimerPanel\" in " + panelsFile);
        return;
    }
    timer->AcceptMessage(Message("Layer", "Init"));
    StartLevel();
}

void Match3PanelsPage::Close()
{
    if (timer)
        timer->AcceptMessage(Message("Layer", "Deinit"));
    timer.reset();
    panelsDocument.reset();
}

void Match3PanelsPage::StartLevel()
{
    timer->StartLevel(seconds, 0.66f, 0.33f, false);
    timer->ShowGoldCoin();
    restartDelay = kPauseAfterTimeOut;
}

void Match3PanelsPage::Update(float dt)
{
    if (!timer)
        return;
    if (timer->IsTimeOut()) {
        restartDelay -= dt;
        if (restartDelay <= 0.0f)
            StartLevel();
    } else {
        timer->CountDown(dt, false);
    }
    timer->Update(dt);
}

void Match3PanelsPage::Draw()
{
    if (timer)
        timer->Draw(IPoint(0, 0), 1.0f);
}

void Match3PanelsPage::MouseMove(const IPoint& point)
{
    if (timer)
        timer->MouseMove(point);
}

void Match3PanelsPage::MouseDown(const IPoint& point)
{
    if (timer)
        timer->MouseDown(point);
}
