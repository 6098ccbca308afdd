// Feeds arbitrary bytes to the key server as a request: finding the line, splitting it and choosing the
// file must never crash, and no file chosen may lie outside the served folder.

#include "runtime/KeyServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& servedFolder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / "kivo-fuzz-htdocs";
        fs::create_directories(made / "sub");
        std::ofstream(made / "index.html") << "<html></html>\n";
        std::ofstream(made / "sub" / "page.html") << "page\n";
        return fs::canonical(made);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string request(reinterpret_cast<const char*>(data), size);
    const auto line = CallbackServer::requestLineOf(request);
    if (!line) {
        return 0;
    }
    if (line->find_first_of("\r\n") != std::string::npos) {
        std::abort();
    }
    std::string path;
    CallbackServer::Query query;
    CallbackServer::parseRequestLine(*line, path, query);
    if (path.find('?') != std::string::npos) {
        std::abort();
    }
    for (const auto& [key, value] : query) {
        if (key.find('&') != std::string::npos || key.find('=') != std::string::npos) {
            std::abort();
        }
    }
    const fs::path& folder = servedFolder();
    if (const auto file = CallbackServer::servedFile(folder, path)) {
        const std::string inside = (folder / "").string();
        if (file->string().compare(0, inside.size(), inside) != 0) {
            std::abort();
        }
    }
    return 0;
}
