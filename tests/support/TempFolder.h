#pragma once

#include <memory>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes text to a file below the folder, creating its folders.
    void write(const std::string& relative, const std::string& text) const;
    // The whole text of a file below the folder ("" when missing).
    std::string read(const std::string& relative) const;

private:
    std::string root;
};

// A temporary program folder with conf/, layouts/ and logs/, installed as programFolder while it lives.
class TempProgramFolder : public TempFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();

private:
    std::string previous;
};

// Records every message box instead of showing it, answering with a fixed answer.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = 1);
    ~MessageRecorder();

    struct Box {
        std::string text;
        std::string caption;
        int style;
        // Whether another thread could take the layout's and the configuration's locks while the box was
        // up: a real box runs an event loop that may stop the display client, whose threads take them.
        bool documentsFree;
    };
    std::vector<Box> boxes() const;

private:
    struct State;
    std::shared_ptr<State> state;
};
