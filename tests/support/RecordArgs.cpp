// Test program: writes its working folder and each argument, one a line, to the file named by
// KIVO_RECORD_FILE, then exits with the code in KIVO_EXIT_CODE (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (const char* path = std::getenv("KIVO_RECORD_FILE")) {
        if (std::FILE* out = std::fopen(path, "w")) {
            char folder[4096] = {};
            std::fprintf(out, "%s\n", getcwd(folder, sizeof folder) ? folder : "?");
            for (int i = 1; i < argc; ++i) {
                std::fprintf(out, "%s\n", argv[i]);
            }
            std::fclose(out);
        }
    }
    const char* code = std::getenv("KIVO_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
