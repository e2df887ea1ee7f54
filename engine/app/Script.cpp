// Script parsing and stepping.
#include "engine/app/Script.h"

#include "engine/core/Text.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace eng {

// Parses script text into checked lines and plays them back between frames. Commands must be
// registered before Load, which refuses a line whose command it does not know. Step then calls the
// handlers in order, and they answer through their result and through the ScriptRun, where Step
// reads waits, yields, quits and error texts after the call. The position in the script, the error
// and the exit code live in Script.
bool ScriptRun::ParseFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", so the value is tested as well as the end of the
    // text.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ScriptRun::ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

void Script::Register(std::string name, ScriptCommand command) {
    // Registering a name again replaces the earlier command.
    commands[std::move(name)] = std::move(command);
}

namespace {
// The command and its arguments, with the comment cut off; false for a line without a command.
bool SplitLine(std::string raw, ScriptLine& line) {
    // A '#' cuts the line wherever it stands, even inside a word, so no argument can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) {
        raw.resize(hash);
    }
    std::istringstream in(raw);
    if (!(in >> line.name)) {
        return false;
    }
    std::string arg;
    while (in >> arg) {
        line.args.push_back(arg);
    }
    return true;
}
} // namespace

std::string Script::CheckLine(const ScriptLine& line) const {
    auto it = commands.find(line.name);
    if (it == commands.end()) {
        return "unknown command " + Excerpt(line.name);
    }
    int n = static_cast<int>(line.args.size());
    if (n < it->second.minArgs || n > it->second.maxArgs) {
        return "usage: " + it->second.usage;
    }
    return {};
}

bool Script::Load(std::string_view text, std::string& err) {
    lines.clear();
    next = 0;
    loaded = false;
    again = false;
    error.clear();
    exitCode = 0;
    int number = 0;
    std::size_t pos = 0;
    // The equals sign lets empty text and the empty piece after a final newline pass through as a
    // blank line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ScriptLine line;
        // Blank and comment lines are counted too, so the numbers match those in an editor.
        line.number = ++number;
        if (std::size_t nul = text.substr(pos, end - pos).find('\0'); nul != std::string_view::npos) {
            err = "line " + std::to_string(number) + ": a NUL byte at column " + std::to_string(nul + 1);
            return false;
        }
        if (SplitLine(std::string(text.substr(pos, end - pos)), line)) {
            if (std::string problem = CheckLine(line); !problem.empty()) {
                err = "line " + std::to_string(number) + ": " + problem;
                return false;
            }
            lines.push_back(std::move(line));
        }
        pos = end + 1;
        if (end == text.size()) {
            break;
        }
    }
    loaded = true;
    return true;
}

bool Script::TakeWaitedFrame(ScriptRun& run, double dt) {
    if (run.framesToWait > 0) {
        --run.framesToWait;
        return true;
    }
    // Subtracting dt repeatedly leaves rounding remainders; the tolerance keeps them from costing
    // an extra frame. A wait of 0.05 s at 1/60 s a frame takes three.
    if (run.secondsToWait > 1e-9) {
        run.secondsToWait -= dt;
        return true;
    }
    return false;
}

Script::Status Script::Step(ScriptRun& run, double dt) {
    // A failure is final: further steps report it again until Load clears the error.
    if (!error.empty()) {
        return Status::Failed;
    }
    if (run.quit) {
        exitCode = run.code;
        return Status::Finished;
    }
    if (TakeWaitedFrame(run, dt)) {
        return Status::Running;
    }
    while (next < lines.size()) {
        const ScriptLine& line = lines[next];
        // Points into lines, so it holds only until the next Load.
        run.line = &line;
        run.yielded = false;
        run.firstCall = !again;
        // Load has checked every name, so this lookup finds an existing entry.
        CommandResult r = commands[line.name].handler(run, line.args);
        if (r == CommandResult::Failed) {
            error = "line " + std::to_string(line.number) + ": " +
                    (run.error.empty() ? std::string("'") + line.name + "' failed" : run.error);
            return Status::Failed;
        }
        if (r == CommandResult::Again) {
            // next stays put, so the following Step calls this line again, after any wait the
            // handler set has run out.
            again = true;
            return Status::Running;
        }
        again = false;
        ++next;
        if (run.quit) {
            exitCode = run.code;
            return Status::Finished;
        }
        // A yield without a wait skips just one frame, since the flag is cleared before the next
        // handler call.
        if (run.yielded || run.framesToWait > 0 || run.secondsToWait > 1e-9) {
            TakeWaitedFrame(run, dt); // the coming frame is the first one waited
            return Status::Running;
        }
    }
    return Status::Finished;
}

std::string Script::Usage() const {
    std::string out;
    // The map is sorted, so commands are listed by name, not in the order they were registered.
    for (const auto& [name, c] : commands) {
        out += "  " + c.usage + "\n";
    }
    return out;
}

} // namespace eng
