#pragma once

#include <memory>
#include <string>

class TText;

namespace Render {

// What laid-out texts need of the text sheets, which the resource layer above
// keeps: texts by id (the "%id%" insertions) and the list of texts that show
// game variables. The resource layer installs its process-wide manager as the
// catalog; with none installed "%id%" inserts nothing and no text is listed.
class TextCatalog {
public:
    virtual ~TextCatalog() = default;
    // The text of the id; an empty text (never null) when it is unknown.
    virtual std::shared_ptr<TText> GetText(const std::string& id) = 0;
    virtual void RegisterText(TText* text) = 0;
    virtual void UnregisterText(TText* text) = 0;
};

// The catalog in use, or null; not owned.
TextCatalog* GetTextCatalog();
void SetTextCatalog(TextCatalog* catalog);

}  // namespace Render
