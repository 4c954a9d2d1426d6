/*
 * Holds the editor's replaceable makers: the cell maker starts empty, the choice-list maker builds
 * the plain list.
 */
#include "hiddenobject/ISpyEditorCells.h"

std::function<std::shared_ptr<FieldEditCell>(const rapidxml::xml_node<char>&)> FieldEditCell::make;

std::function<std::shared_ptr<FieldChoiceList>(const std::string&, const IRect&, int)> FieldChoiceList::make =
    [](const std::string&, const IRect&, int) { return std::make_shared<FieldChoiceList>(); };
