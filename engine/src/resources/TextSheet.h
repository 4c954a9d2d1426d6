#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <string>
#include <vector>

// Readers of text sheets: spreadsheets with one row per text. The first row
// of the first table is the header; column 1 holds the text id, column 2 the
// text's style attributes, and the language column (the first header cell
// equal to the language's name) the text. Columns are numbered from 1.
namespace Core {

// The widest row spreadsheet programs write: column counts and indexes
// beyond it stand for nothing a sheet can hold.
constexpr int kMaxSheetColumns = 16384;
// The longest text a spreadsheet cell holds, in bytes here: repeated spaces
// stop there.
constexpr std::size_t kMaxCellText = 32767;

struct TextSheetRow {
    std::string id;          // may be empty: such rows are skipped by the loaders
    std::string attributes;
    std::string text;
};

// An OpenDocument spreadsheet's "content.xml", parsed. Cells covered by a
// merged cell ("table:covered-table-cell") count as columns too. False when
// the document is no "office:document-content" or has no first row, and when
// no header cell names the language (logged as "Unknown language ").
bool ReadOdsTextSheet(const rapidxml::xml_document<>& document, const std::string& language,
                      std::vector<TextSheetRow>& rows);

// An XML spreadsheet ("Workbook" → "ss:Worksheet" or "Worksheet" → "Table"
// → "Row" → "Cell" → "Data"), parsed. False when that path has no first row
// (silently) and when no header cell names the language (logged). A cell's
// text is all the text inside its "Data" (or "ss:Data") element, formatted
// runs included.
bool ReadWorkbookTextSheet(const rapidxml::xml_document<>& document, const std::string& language,
                           std::vector<TextSheetRow>& rows);

}  // namespace Core
