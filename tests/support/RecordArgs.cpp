// Test program: writes its working folder and each argument, one a line, to the file named by
// KIVO_RECORD_FILE, and what its standard input, output and error are, one a line, to the file named by
// KIVO_RECORD_STANDARD; then exits with the code in KIVO_EXIT_CODE (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <string>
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
    if (const char* path = std::getenv("KIVO_RECORD_STANDARD")) {
        // before the file opens, which could take one of the numbers
        std::string targets;
        for (int fd = 0; fd < 3; ++fd) {
            char target[4096] = {};
            const ssize_t size =
                readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
            targets += (size < 0 ? std::string("closed") : std::string(target, size)) + "\n";
        }
        if (std::FILE* out = std::fopen(path, "w")) {
            std::fputs(targets.c_str(), out);
            std::fclose(out);
        }
    }
    const char* code = std::getenv("KIVO_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
