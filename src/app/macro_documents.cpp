#include "app/macro_documents.h"

#include "circuit/cir_file.h"
#include "circuit/cir_doc.h"
#include "netlist/schematic_macros.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

// One macro file as read: its document and the file's time when it was read.
struct COpenedMacro {
    std::unique_ptr<CCTDoc> document;
    std::filesystem::file_time_type written;
};

// The macro documents read so far, by path. A file changed since it was read is read again; its
// older document stays (a netlist being generated may still be copying from it) until the program
// ends.
struct CMacroDocuments {
    std::mutex lock;
    std::map<std::string, COpenedMacro> opened;
    std::vector<std::unique_ptr<CCTDoc>> replaced;
};

CMacroDocuments& MacroDocuments()
{
    static CMacroDocuments documents;
    return documents;
}

CThread* OpenMacroDocument(const std::string& path, int* status, std::string* password)
{
    CMacroDocuments& documents = MacroDocuments();
    const std::lock_guard<std::mutex> guard(documents.lock);
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    if (error) {
        *status = kStatusFileNotFound;
        return nullptr;
    }
    auto found = documents.opened.find(path);
    if (found != documents.opened.end() && found->second.written == written) {
        *status = kStatusOk;
        *password = found->second.document->protectionValue;
        return found->second.document->GetThread();
    }
    std::unique_ptr<CCTDoc> document = std::make_unique<CCirDoc>();
    int read = ReadCircuitFile(*document, path, kReadAsMacro);
    if (read == kStatusNotSchematicCircuit) {
        // A macro's content is a drawn circuit; a text circuit cannot be a macro.
        WaitDialog(nullptr, 0, "E", kMsgNotAMacroCircuit, path.c_str());
        read = kStatusAlreadyReported;
    }
    if (read != kStatusOk) {
        *status = read;
        return nullptr;
    }
    if (found != documents.opened.end()) {
        documents.replaced.push_back(std::move(found->second.document));
        documents.opened.erase(found);
    }
    CThread* content = document->GetThread();
    *password = document->protectionValue;
    documents.opened[path] = COpenedMacro{std::move(document), written};
    *status = kStatusOk;
    return content;
}

} // namespace

void InstallMacroDocuments()
{
    SetMacroDocumentOpener(OpenMacroDocument);
}
