/*
 * Shows one tank background for as long as the page is open: Open builds it and sends it the
 * preview list as messages, Update and Draw pass through to it, and Close drops it, so reopening
 * starts the previews afresh.
 */
#include "TankBackgroundsPage.h"

#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"
#include "tank/TankBackground.h"

#include <sstream>

TankBackgroundsPage::TankBackgroundsPage(const rapidxml::xml_node<char>* element)
    : ShowcasePage(element), file(Xml::ReadStringOr(element, "file", "TankBackgrounds.xml")),
      backgroundName(Xml::ReadStringOr(element, "background", ""))
{
    // Names are split at whitespace, so "A B" gives two upgrades and an empty text none.
    std::istringstream names(Xml::ReadStringOr(element, "preview", ""));
    for (std::string name; names >> name;)
        previewed.push_back(name);
}

TankBackgroundsPage::~TankBackgroundsPage() = default;

void TankBackgroundsPage::Open()
{
    Core::resourceManager.UploadGroup("Tank");
    gameInfo.setGlobalString("TankBackgrounds", file);
    background = std::make_shared<TankBackground>(backgroundName);
    for (const std::string& upgrade : previewed) {
        Message appear("UpgradeAppear", backgroundName);
        appear.getVariables().setString("UpgradeName", upgrade);
        background->AcceptMessage(appear);
    }
}

void TankBackgroundsPage::Close()
{
    background.reset();
}

void TankBackgroundsPage::Update(float dt)
{
    // Null before Open and after Close.
    if (background)
        background->Update(dt);
}

void TankBackgroundsPage::Draw()
{
    if (background)
        background->Draw();
}
