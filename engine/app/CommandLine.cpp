// Command-line parsing.
#include "engine/app/CommandLine.h"

#include "engine/app/Locale.h"
#include "engine/core/Text.h"
#include "engine/net/Url.h"

#include <charconv>

namespace eng {
namespace {
// Turns the argument list into a CommandLine, checks where an output file may go, and holds the
// usage text. ParseCommandLine handles the plain flags itself and looks every other argument up in
// VALUE_OPTIONS, whose setters take the next argument, store it and write the error when it does
// not fit. The first misfit ends the parse, and what earlier options stored stays stored. Parsing
// never looks at the disk; CheckOutputFile is a separate call for that.
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) {
        return false;
    }
    // Each side is parsed within its own bounds: for "720x1280" x is 3, so 720 comes from the
    // first three characters and 1280 from the fifth on. An empty side, as in "x720", is a parse
    // error.
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    // from_chars stops quietly at the first character that is no digit, so both end pointers are
    // compared too; "720x1280px" fails here. The limits are inclusive: 64x8192 passes, 63x720 does
    // not.
    return a.ec == std::errc() && a.ptr == s.data() + x && b.ec == std::errc() &&
           b.ptr == s.data() + s.size() && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

bool SetSize(const std::string& v, CommandLine& out, std::string& error) {
    if (!ParseSize(v, out.width, out.height)) {
        error = "--size wants WxH between 64 and 8192, e.g. 720x1280, not " + Excerpt(v);
        return false;
    }
    return true;
}

bool SetSeed(const std::string& v, CommandLine& out, std::string& error) {
    std::uint64_t s = 0;
    // Parsing as unsigned makes "-1" an error, and 18446744073709551616 is reported as out of
    // range instead of wrapping to 0.
    auto r = std::from_chars(v.data(), v.data() + v.size(), s);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
        error = "--seed wants an integer from 0 to 18446744073709551615, not " + Excerpt(v);
        return false;
    }
    out.seed = s;
    return true;
}

bool SetClock(const std::string& v, CommandLine& out, std::string& error) {
    // Parsed into a local first, so a bad value leaves out.clock as it was.
    LocalDateTime t;
    if (!ParseLocalDateTime(v, t)) {
        error = "--clock wants YYYY-MM-DDTHH:MM:SS, not " + Excerpt(v);
        return false;
    }
    out.clock = t;
    return true;
}

bool SetLocale(const std::string& v, CommandLine& out, std::string& error) {
    // The facts serve only as a check and are dropped; the text itself is stored, so whoever needs
    // the language parses it again.
    LocaleFacts facts;
    if (!ParseLocale(v, facts)) {
        error = "--locale wants a locale name such as fi_FI or ja_JP.UTF-8, not " + Excerpt(v);
        return false;
    }
    out.locale = v;
    return true;
}

bool SetCloudUrl(const std::string& v, CommandLine& out, std::string& error) {
    std::string why;
    // CheckServiceUrl writes the address to out.cloudUrl itself, so the stored form is the one it
    // produces, not necessarily v.
    if (!CheckServiceUrl(v, out.cloudUrl, why)) {
        error =
            "--cloud-url wants https://HOST[:PORT] or http://127.0.0.1[:PORT] (or localhost, [::1]), not " +
            Excerpt(v) + ": " + why;
        return false;
    }
    return true;
}

// The options that take a value, each with what stores it; a setter says why a value does not fit.
struct ValueOption {
    // The whole option with its dashes, as it is compared with the argument.
    const char* name;
    // A plain function pointer, so a lambda in the table cannot capture anything. A setter that
    // returns false must fill error, because ParseCommandLine adds no message of its own.
    bool (*set)(const std::string& value, CommandLine& out, std::string& error);
};
// A new option with a value needs a row here and a line in CommandLineUsage, which does not read
// this table.
const ValueOption VALUE_OPTIONS[] = {
    {"--data-dir",
     [](const std::string& v, CommandLine& out, std::string&) {
         out.dataDir = v;
         return true;
     }},
    {"--script",
     [](const std::string& v, CommandLine& out, std::string&) {
         out.scriptFile = v;
         return true;
     }},
    {"--screenshot",
     [](const std::string& v, CommandLine& out, std::string&) {
         out.screenshotFile = v;
         return true;
     }},
    {"--size", SetSize},
    {"--seed", SetSeed},
    {"--clock", SetClock},
    {"--locale", SetLocale},
    {"--cloud-url", SetCloudUrl},
};

// Matches the whole name only, so "--size=720x1280" is not found and ends up as an unknown option.
// The pointer leads into the constant table and stays valid; null means no such option.
const ValueOption* FindValueOption(const std::string& name) {
    for (const ValueOption& o : VALUE_OPTIONS) {
        if (name == o.name) {
            return &o;
        }
    }
    return nullptr;
}
} // namespace

// Reading starts at index 0, so args must not hold the program's name, which would be refused as
// an unknown option. When an option is repeated the last value wins: "--seed 5 --seed 7" leaves 7.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--verbose" || a == "-v") {
            out.verbose = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (const ValueOption* option = FindValueOption(a); !option) {
            // A bare word without dashes ends here too, as there are no positional arguments. The
            // option found in this condition stays in scope for the branches below, which call its
            // setter.
            error = "unknown option " + Excerpt(a);
            return false;
        } else if (i + 1 >= args.size()) {
            // This test has to come before the next branch steps i forward to read the value. A
            // value may itself begin with a dash: "--data-dir -v" names a folder called -v.
            error = a + " needs a value";
            return false;
        } else if (const std::string& v = args[++i]; v.empty()) {
            // An empty path or locale in CommandLine means that none was given, so an empty value
            // is refused here for all options before a setter sees it.
            error = a + " wants a value, not an empty text";
            return false;
        } else if (!option->set(v, out, error)) {
            return false;
        }
    }
    return true;
}

bool CheckOutputFile(const std::filesystem::path& file, std::string& error) {
    namespace fs = std::filesystem;
    // With an error code the folder tests return false instead of throwing, so a folder that
    // cannot be examined is reported as one that does not exist.
    std::error_code ec;
    // A bare name such as "shot.png" has an empty parent path, which is no folder to test; it
    // stands for the current one.
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A path that ends in a slash, such as "shots/", has a parent but no file name.
    if (file.empty() || !file.has_filename()) {
        error = "'" + file.string() + "' names no file";
    } else if (!fs::is_directory(folder, ec)) {
        error = "cannot write " + file.string() + ": the folder " + folder.string() + " does not exist";
    } else if (fs::is_directory(file, ec)) {
        error = "cannot write " + file.string() + ": it is a folder";
    } else {
        // An existing ordinary file passes as well; only a folder of that name is refused.
        return true;
    }
    return false;
}

std::string CommandLineUsage(const std::string& program) {
    // The raw text ends at the first closing parenthesis directly followed by a double quote, so
    // quotes and parentheses may appear in it, but not that pair.
    return "Usage: " + program + R"( [options]

Options:
  --help                 show this text and exit
  --version              show the version and exit
  --verbose, -v          every log line on the terminal too (also: KLONDIKE_VERBOSE=1); without
                         it the terminal shows warnings and errors only, and every line goes to
                         klondike.log in the data folder (the one before kept as klondike.log.1)
  --data-dir DIR         where the settings store, pictures and backdrops live
                         (default: $XDG_DATA_HOME/klondike or ~/.local/share/klondike)
  --headless             no window and no sound device; frames advance by exactly 1/60 s
  --script FILE          play back a script of input and checks (see below)
  --screenshot FILE      write a PNG of the screen when the script ends (without a script:
                         after 4 seconds of game time), then quit; FILE's folder must exist
  --size WxH             window or headless screen size in pixels (default headless: 720x1280);
                         a size wider than high turns the device to landscape
  --seed N               seed the program's one random source
  --clock YYYY-MM-DDTHH:MM:SS
                         headless start time of the injected clock (local time)
  --locale ll_CC         the device's language and country (e.g. fi_FI, ja_JP); without it a
                         window takes them from LC_ALL, LC_MESSAGES or LANG, and a headless
                         run is English in the US
  --cloud-url URL        the sign-in and cloud service's address: https://HOST[:PORT], or
                         http://127.0.0.1[:PORT], http://localhost[:PORT], http://[::1][:PORT]

Without --script, a headless run quits after 4 seconds of game time.

Sign-in secrets live in the desktop's keyring when one answers, else in files only the user can
read in the data folder's "secrets" folder; KLONDIKE_SECRET_STORE=file always uses the files.

Script commands (one a line, '#' starts a comment; X and Y in design units of the current
layout, origin at the centre, y up):
  wait SECONDS           let the game run for this much game time
  frames N               let the game run N frames
  tap X Y                tap at a point
  drag X1 Y1 X2 Y2 [SECONDS]
                         press, move and release (default 0.3 s)
  key NAME               press a key (Escape, N, Z, Ctrl+Z, ...)
  pause | resume         the application-pause callbacks (sent away / back)
  minimize | restore     the window goes away (as the back key sends it) and comes back;
                         headless, this is the pause and the resume the window would bring
  resize W H             turn the device: a new screen size in pixels
  screenshot FILE        write a PNG of the screen now
  sleep SECONDS          real time passes while the game does not advance
  cloudwait SECONDS      run frames until no network request is in flight, or SECONDS of
                         real time passed
  quit                   end the script and the program
  kill                   the program kills itself with SIGKILL at once (crash tests)
)";
}

} // namespace eng
