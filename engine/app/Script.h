// Scripts for --script: one command a line, '#' comments, played back between frames.
//
// The whole script is checked before it runs (known commands, argument counts); a bad line stops it
// with its line number. Commands run in order before a frame until one lets frames pass: a wait, an
// input, or a command that asks to be called again next frame. The game adds its own commands with
// Register; the runner needs no change for them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ScriptRun;

enum class CommandResult {
    Done,   // next command (possibly in the same step)
    Again,  // call this command again before the next frame
    Failed, // stop the script; the run's error says why
};

struct ScriptCommand {
    int minArgs = 0, maxArgs = 0;
    std::string usage; // "tap X Y"
    std::function<CommandResult(ScriptRun& run, const std::vector<std::string>& args)> handler;
};

struct ScriptLine {
    int number = 0;
    std::string name;
    std::vector<std::string> args;
};

// What a command sees while it runs.
class ScriptRun {
  public:
    virtual ~ScriptRun() = default;
    // Let frames pass before the next command.
    void WaitFrames(int frames) { framesToWait = frames; }
    void WaitSeconds(double seconds) { secondsToWait = seconds; }
    // The rest of this step is skipped: the command's effect needs a frame first.
    void Yield() { yielded = true; }
    void Fail(std::string message) { error = std::move(message); }
    void Quit(int exitCode) {
        quit = true;
        code = exitCode;
    }
    // True on the first call of a command that answers Again.
    bool FirstCall() const { return firstCall; }
    const ScriptLine& Line() const { return *line; }

    static bool ParseFloat(const std::string& s, float& out);
    static bool ParseInt(const std::string& s, long long& out);

  protected:
    friend class Script;
    int framesToWait = 0;
    double secondsToWait = 0;
    bool yielded = false;
    bool quit = false;
    bool firstCall = true;
    int code = 0;
    std::string error;
    const ScriptLine* line = nullptr;
};

class Script {
  public:
    void Register(std::string name, ScriptCommand command);
    bool Has(std::string_view name) const { return commands.count(std::string(name)) > 0; }
    // Parses and checks the text; false with "line N: message".
    bool Load(std::string_view text, std::string& error);
    bool Loaded() const { return loaded; }

    enum class Status { Running, Finished, Failed };
    // Runs commands before a frame; dt is the game time the coming frame adds.
    Status Step(ScriptRun& run, double dt);
    const std::string& Error() const { return error; }
    int ExitCode() const { return exitCode; }
    std::string Usage() const;

  private:
    // Empty when the line names a known command with a fitting argument count, else why not.
    std::string CheckLine(const ScriptLine& line) const;
    // Lets the coming frame count towards a wait in progress; false when none is.
    static bool TakeWaitedFrame(ScriptRun& run, double dt);
    std::map<std::string, ScriptCommand> commands;
    std::vector<ScriptLine> lines;
    std::size_t next = 0;
    bool loaded = false;
    bool again = false;
    std::string error;
    int exitCode = 0;
};

} // namespace eng
