/*
 * Reads the cup records from the page's XML element and draws them by a single clock. Open loads
 * the items and sets the clock to zero, Update only advances it, and Draw works out from it both
 * the big cup's size and which caption and description to show. An item whose record is missing is
 * logged and skipped without stopping the others.
 */
#include "CupPage.h"

#include "core/Log.h"
#include "core/math/Vector3.h"
#include "core/xml/XmlReaders.h"
#include "render/RenderDeviceInterface.h"
#include "render/Texture.h"
#include "render/text/TText.h"
#include "resources/ResourceManager.h"

#include <cmath>

namespace {

using Element = rapidxml::xml_node<char>;

constexpr int kSuffixes = 3;

// Takes a null parent as well as a missing child: both are logged and give null, which the callers
// test before loading.
const Element* Child(const Element* element, const char* name)
{
    const Element* child = element ? element->first_node(name) : nullptr;
    if (!child)
        Core::LogError(std::string("Showcase cup page: no \"") + name + "\" element");
    return child;
}

}  // namespace

// The element is kept as a pointer and read again at each Open, so its XML document must outlive
// the page's use.
CupPage::CupPage(const Element* element_)
    : ShowcasePage(element_), element(element_), textsFile(Xml::ReadStringOr(element_, "texts", ""))
{
}

CupPage::~CupPage() = default;

void CupPage::Open()
{
    clock = 0.0f;
    if (!textsFile.empty() && !Core::resourceManager.LoadExcelTexts(textsFile, false))
        Core::LogError("Showcase: the texts " + textsFile + " cannot be read");
    if (const Element* node = Child(element, "CupBack"))
        back.Load(node, false);
    if (const Element* node = Child(element, "CupItemBig"))
        big.Load(node, true);
    if (const Element* node = Child(element, "CupItemSmall"))
        small.Load(node, true);
    captions.assign(kSuffixes, CupTextItem());
    descriptions.assign(kSuffixes, CupTextItem());
    // The same two elements are read three times, with the suffixes "0", "1" and "2", so a missing
    // one is logged three times.
    for (int i = 0; i < kSuffixes; ++i) {
        if (const Element* node = Child(element, "CaptionText"))
            captions[std::size_t(i)].Load(node, std::to_string(i));
        if (const Element* node = Child(element, "DescriptionText"))
            descriptions[std::size_t(i)].Load(node, std::to_string(i));
    }
    if (const Element* node = Child(element, "ClickToContinueText"))
        clickToContinue.Load(node, "");
}

void CupPage::Update(float dt)
{
    clock += dt;
}

// The pivot at the item's position, the picture scaled about it.
void CupPage::DrawPicture(const CupPictureItem& item, float scale) const
{
    if (!item.texture)
        return;
    Render::RenderDeviceInterface& device = *Render::device;
    device.PushMatrix();
    // The steps act on the picture in reverse order: its pivot goes to the origin, it is scaled
    // there, then moved to the position. So the pivot stays put at whatever scale.
    device.Translate(math::Vector3(item.position.x, item.position.y, 0.0f));
    device.ScaleUniform(scale);
    device.Translate(math::Vector3(-item.pivot.x, -item.pivot.y, 0.0f));
    item.texture->Bind(0, 0);
    item.texture->Draw(IPoint(0, 0));
    device.PopMatrix();
}

void CupPage::Draw()
{
    DrawPicture(back, 1.0f);
    // The scale swings between 0.85 and 1.15, one full swing taking about 2.1 seconds.
    DrawPicture(big, 1.0f + 0.15f * std::sin(clock * 3.0f));
    DrawPicture(small, 1.0f);
    // Whole seconds pick the text: at 4.7 s, 4 % 3 shows item 1.
    const std::size_t shown = std::size_t(clock) % kSuffixes;
    for (const std::vector<CupTextItem>* items : {&captions, &descriptions}) {
        // The lists are empty until the first Open, hence the size test.
        if (shown < items->size() && (*items)[shown].text)
            (*items)[shown].text->Draw(float((*items)[shown].position.x), float((*items)[shown].position.y));
    }
    if (clickToContinue.text)
        clickToContinue.text->Draw(float(clickToContinue.position.x), float(clickToContinue.position.y));
}
