#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A look or table file read whole from the disk folder (never from the
// packs) and kept parsed in place with rapidxml for as long as its owner
// holds it. Nodes and attribute values handed out point into the object and
// stay valid until it is destroyed or reloaded.
class XmlFile {
public:
    // A file that cannot be opened ("cannot open file <name>") or does not
    // parse (the parser's message with the place).
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Reads and parses the file, relative to the current folder ('\' and
    // letter case as the engine's disk lookup resolves them). Throws Error.
    explicit XmlFile(const std::string& fileName);
    ~XmlFile();
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    // The file opened, or null after a log line naming the file and the
    // fault: the form every caller that can go on without the file uses.
    static std::shared_ptr<XmlFile> Open(const std::string& fileName);

    // The document's first element (any name); null for a file without one.
    rapidxml::xml_node<>* GetRoot() const;
    const std::string& GetFileName() const { return fileName; }

    // Reads and parses the file again; earlier nodes become invalid. On an
    // Error the old contents stay as they were.
    void Reload();

private:
    using Document = rapidxml::xml_document<>;
    void Parse(std::vector<char>& text, Document& into) const;

    std::string fileName;
    std::vector<char> buffer;  // the file's bytes and a closing zero; the tree points into it
    std::unique_ptr<Document> document;
};
