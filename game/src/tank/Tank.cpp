#include "tank/Tank.h"

#include "core/Log.h"
#include "core/messages/Message.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "state/GameInfo.h"

void Tank::LoadFromTankInfoXml(const std::string& path, int)
{
    backgroundName.clear();
    textureId.clear();
    Xml::TiXmlDocument document;
    const Xml::TiXmlElement* info = nullptr;
    if (Xml::TiOpenDocument(document, path) && document.RootElement()) {
        info = document.RootElement();
        if (info->ValueStr() != "TankInfo")
            info = info->FirstChildElement("TankInfo");
    }
    if (!info || !Xml::TiHasAttribute(info, "background")) {
        Core::LogError("Tank: no \"TankInfo\" background in " + path);
        return;
    }
    backgroundName = Xml::TiReadString(info, "background");
    textureId = gameInfo.GetBackgroundDescription(backgroundName).previewTextureId;
    if (textureId.empty())
        Core::LogError("Tank: the background " + backgroundName + " of " + path + " has no picture");
}

void Tank::AcceptMessage(const Message&) {}

void Tank::Clear() {}

void Tank::Update(float) {}

void Tank::Draw()
{
    if (textureId.empty() || !Render::device)
        return;
    if (Render::Texture* picture = Core::resourceManager.GetTexture(textureId)) {
        picture->Bind(0, 0);
        picture->DrawIn(IPoint(0, 0), IRect(0, 0, Render::device->GetWidth(), Render::device->GetHeight()));
    }
}
