#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

// Readers of text sheets: spreadsheets with one row per text. The first row
// of the first table is the header; column 1 holds the text id, column 2 the
// text's style attributes, and the language column (the first header cell
// equal to the language's name) the text. Columns are numbered from 1.
namespace Core {

struct TextSheetRow {
    std::string id;          // may be empty: such rows are skipped by the loaders
    std::string attributes;
    std::string text;
};

// An OpenDocument spreadsheet's "content.xml", parsed. False when the
// document is no "office:document-content" or has no first row, and when
// no header cell names the language (logged as "Unknown language ").
bool ReadOdsTextSheet(const rapidxml::xml_document<>& document, const std::string& language,
                      std::vector<TextSheetRow>& rows);

// An XML spreadsheet ("Workbook" → "ss:Worksheet" or "Worksheet" → "Table"
// → "Row" → "Cell" → "Data"), parsed. False when that path has no first row
// (silently) and when no header cell names the language (logged).
bool ReadWorkbookTextSheet(const rapidxml::xml_document<>& document, const std::string& language,
                           std::vector<TextSheetRow>& rows);

}  // namespace Core
