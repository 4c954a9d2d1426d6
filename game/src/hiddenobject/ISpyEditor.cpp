#include "hiddenobject/ISpyEditor.h"

#include "hiddenobject/ISpySprite.h"

void ISpyEditor::SelectItem(std::shared_ptr<ISpyItem> selected)
{
    ClearSprite();
    item = std::move(selected);
    hasSelection = true;
    isItem = true;
}

void ISpyEditor::SelectSprite(std::shared_ptr<ISpySprite> selected)
{
    ClearItem();
    sprite = std::move(selected);
    hasSelection = true;
    isItem = false;
}

void ISpyEditor::ClearItem()
{
    item.reset();
    hasSelection = false;
}

void ISpyEditor::ClearSprite()
{
    sprite.reset();
    hasSelection = false;
}
