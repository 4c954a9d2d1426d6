#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "resources/TextSheet.h"

#include <algorithm>
#include <cstring>

namespace Core {

namespace {

using Node = rapidxml::xml_node<>;

bool NameIs(const Node* node, const char* name)
{
    return node && std::strcmp(node->name(), name) == 0;
}

// A merged cell is followed by covered cells for the columns it spans: each
// of them is a column too.
bool IsCell(const Node* node)
{
    return NameIs(node, "table:table-cell") || NameIs(node, "table:covered-table-cell");
}

const Node* FirstCell(const Node* row)
{
    const Node* node = row->first_node();
    while (node && !IsCell(node))
        node = node->next_sibling();
    return node;
}

const Node* NextCell(const Node* cell)
{
    const Node* node = cell->next_sibling();
    while (node && !IsCell(node))
        node = node->next_sibling();
    return node;
}

// Columns a cell stands for: "table:number-columns-repeated", else 1; never
// more than a row can hold.
int ColumnsOf(const Node* cell)
{
    const auto* repeated = cell->first_attribute("table:number-columns-repeated");
    return repeated ? std::clamp(ScanInt(repeated->value()), 1, kMaxSheetColumns) : 1;
}

// The text of the first node inside the cell's first paragraph.
std::string FirstText(const Node* cell)
{
    const Node* paragraph = cell->first_node("text:p");
    const Node* inner = paragraph ? paragraph->first_node() : nullptr;
    return inner ? std::string(inner->value(), inner->value_size()) : std::string();
}

// Appends the paragraph's content: a "text:s" element gives "text:c" spaces
// (1 without it), text gives itself, and other elements (formatted runs,
// links) give their own content in the same way. Spaces stop at the longest
// text a cell holds.
void AppendParagraphText(const Node* parent, std::string& text)
{
    for (const Node* part = parent->first_node(); part; part = part->next_sibling()) {
        if (NameIs(part, "text:s")) {
            const auto* count = part->first_attribute("text:c");
            const std::size_t wanted = std::size_t(std::max(0, count ? ScanInt(count->value()) : 1));
            const std::size_t room = text.size() < kMaxCellText ? kMaxCellText - text.size() : 0;
            text.append(std::min(wanted, room), ' ');
        } else if (part->type() == rapidxml::node_element) {
            AppendParagraphText(part, text);
        } else {
            text.append(part->value(), part->value_size());
        }
    }
}

// Every paragraph of the cell, joined by line feeds.
std::string OdsCellText(const Node* cell)
{
    std::string text;
    for (const Node* p = cell->first_node("text:p"); p; p = p->next_sibling("text:p")) {
        if (p != cell->first_node("text:p"))
            text += '\n';
        AppendParagraphText(p, text);
    }
    return text;
}

// The language's column, or 0 when no header cell within the widest row
// names it.
int FindLanguageColumn(const Node* header, const std::string& language)
{
    int column = 0;
    for (const Node* cell = FirstCell(header); cell; cell = NextCell(cell)) {
        column += ColumnsOf(cell);
        if (column > kMaxSheetColumns)
            return 0;
        if (FirstText(cell) == language)
            return column;
    }
    return 0;
}

// A cell repeated beyond the last column read stands for nothing more.
TextSheetRow ReadRow(const Node* row, int languageColumn)
{
    TextSheetRow result;
    const int lastColumn = std::max(2, languageColumn);
    int column = 0;
    for (const Node* cell = FirstCell(row); cell && column < lastColumn; cell = NextCell(cell)) {
        for (int n = ColumnsOf(cell); n > 0 && column < lastColumn; --n) {
            ++column;
            if (column == 1)
                result.id = FirstText(cell);
            else if (column == 2)
                result.attributes = FirstText(cell);
            else if (column == languageColumn)
                result.text = OdsCellText(cell);
        }
    }
    return result;
}

}  // namespace

bool ReadOdsTextSheet(const rapidxml::xml_document<>& document, const std::string& language,
                      std::vector<TextSheetRow>& rows)
{
    const Node* content = document.first_node();
    if (!NameIs(content, "office:document-content"))
        return false;
    const Node* body = content->first_node("office:body");
    const Node* sheet = body ? body->first_node("office:spreadsheet") : nullptr;
    const Node* table = sheet ? sheet->first_node("table:table") : nullptr;
    const Node* header = table ? table->first_node("table:table-row") : nullptr;
    if (!header)
        return false;
    int languageColumn = FindLanguageColumn(header, language);
    if (languageColumn == 0) {
        LogError("Unknown language " + language);
        return false;
    }
    for (const Node* row = header->next_sibling("table:table-row"); row; row = row->next_sibling("table:table-row"))
        rows.push_back(ReadRow(row, languageColumn));
    return true;
}

}  // namespace Core
