#include "core/Log.h"
#include "core/text/StringUtils.h"
#include "resources/TextSheet.h"

namespace Core {

namespace {

using Node = rapidxml::xml_node<>;

// Appends every piece of text inside the node: formatted runs ("<B>",
// "<Font>", ...) give their content in place.
void AppendText(const Node* node, std::string& text)
{
    for (const Node* part = node->first_node(); part; part = part->next_sibling()) {
        if (part->type() == rapidxml::node_element)
            AppendText(part, text);
        else if (part->type() == rapidxml::node_data || part->type() == rapidxml::node_cdata)
            text.append(part->value(), part->value_size());
    }
}

// The cell's "Data" element; a cell holding formatted text names it "ss:Data".
std::string WorkbookCellText(const Node* cell)
{
    const Node* data = cell->first_node("Data");
    if (!data)
        data = cell->first_node("ss:Data");
    std::string text;
    if (data)
        AppendText(data, text);
    return text;
}

// Calls visit(column, data text) for each cell of the row: cells count on
// from 1, and "ss:Index" gives a cell its column directly. A cell beyond the
// widest row ends the row. visit returns false to stop.
template <class Visit>
void ForEachCell(const Node* row, Visit visit)
{
    int column = 0;
    for (const Node* cell = row->first_node("Cell"); cell; cell = cell->next_sibling("Cell")) {
        const auto* index = cell->first_attribute("ss:Index");
        column = index ? ScanInt(index->value()) : column + 1;
        if (column > kMaxSheetColumns || !visit(column, WorkbookCellText(cell)))
            return;
    }
}

}  // namespace

bool ReadWorkbookTextSheet(const rapidxml::xml_document<>& document, const std::string& language,
                           std::vector<TextSheetRow>& rows)
{
    const Node* workbook = document.first_node("Workbook");
    const Node* worksheet = nullptr;
    if (workbook) {
        worksheet = workbook->first_node("ss:Worksheet");
        if (!worksheet)
            worksheet = workbook->first_node("Worksheet");
    }
    const Node* table = worksheet ? worksheet->first_node("Table") : nullptr;
    const Node* header = table ? table->first_node("Row") : nullptr;
    if (!header)
        return false;
    int languageColumn = 0;
    ForEachCell(header, [&](int column, const std::string& text) {
        if (text == language)
            languageColumn = column;
        return languageColumn == 0;
    });
    if (languageColumn == 0) {
        LogError("Unknown language " + language);
        return false;
    }
    for (const Node* row = header->next_sibling("Row"); row; row = row->next_sibling("Row")) {
        TextSheetRow result;
        ForEachCell(row, [&](int column, const std::string& text) {
            if (column == 1)
                result.id = text;
            else if (column == 2)
                result.attributes = text;
            else if (column == languageColumn)
                result.text = text;
            return true;
        });
        rows.push_back(result);
    }
    return true;
}

}  // namespace Core
