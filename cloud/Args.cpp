// Parsing of the service's command line into settings.
#include "cloud/Args.h"

#include <charconv>
#include <limits>
#include <optional>

namespace cloud {

namespace {

// Turns the argument list into one Command: settings for serving, settings for adding an account,
// a help request or an error. ParseArgs picks the command by the first argument, and that
// command's parser hands WalkFlags a FlagReader and a lambda for its own flags. WalkFlags handles
// the shared flags itself and returns a Command only to end early; otherwise the parser makes its
// last checks and returns the settings it filled. Numbers go through ParseInteger, which takes
// nothing but a whole number within the given bounds.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "80x" yields 80 with end on
    // the x; comparing end with the end of the text refuses it. A number too big for long long is
    // refused through ec.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// Walks the flags of one command; each flag takes one value.
class FlagReader {
  public:
    FlagReader(const std::vector<std::string>& args, std::size_t start) : args(args), index(start) {}

    // Flag may be called only while this is false, as it indexes args unchecked.
    bool Done() const { return index >= args.size(); }
    const std::string& Flag() const { return args[index]; }

    // The value after the current flag; false (with `error` set) when there is none.
    bool Value(std::string& value, std::string& error) {
        if (index + 1 >= args.size()) {
            error = args[index] + " needs a value";
            return false;
        }
        value = args[index + 1];
        // Steps over the flag and its value together. This is the only place the reader moves, so
        // a flag whose handler does not call Value leaves the walk where it was.
        index += 2;
        return true;
    }

  private:
    // Held by reference, so the argument list must outlive the reader.
    const std::vector<std::string>& args;
    std::size_t index;
};

bool SizeFlag(FlagReader& reader, long long low, long long high, long long& value, std::string& error) {
    // Taken before Value moves the reader on, so that the error names this flag and not the
    // argument after its value.
    std::string flag = reader.Flag();
    std::string text;
    if (!reader.Value(text, error)) {
        return false;
    }
    if (!ParseInteger(text, low, high, value)) {
        error = flag + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                ", not '" + text + "'";
        return false;
    }
    return true;
}

// The limit flags both commands share; true when `reader` stood on one of them.
bool LimitFlag(FlagReader& reader, Limits& limits, bool& ok, std::string& error) {
    const std::string& flag = reader.Flag();
    long long value = 0;
    constexpr long long MB64 = 64ll * 1024 * 1024;
    if (flag == "--max-keys") {
        ok = SizeFlag(reader, 1, 1000000, value, error);
        // Stored even when SizeFlag failed and value is 0 or out of range; ok is then false, and
        // WalkFlags returns the error in place of the settings.
        limits.maxKeys = static_cast<int>(value);
    } else if (flag == "--max-value-bytes") {
        ok = SizeFlag(reader, 1, MB64, value, error);
        limits.maxValueBytes = static_cast<std::size_t>(value);
    } else if (flag == "--max-body-bytes") {
        ok = SizeFlag(reader, 1024, MB64, value, error);
        limits.maxBodyBytes = static_cast<std::size_t>(value);
    } else if (flag == "--max-picture-bytes") {
        ok = SizeFlag(reader, 1, MB64, value, error);
        limits.maxPictureBytes = static_cast<std::size_t>(value);
    } else {
        // The reader has not moved, so the caller can go on to test the same flag against others.
        return false;
    }
    return true;
}

// Walks one command's flags from `reader`: help, the shared limits and --db here, the command's
// own flags in `own(flag, reader, ok, error, stop)`, false for a flag it does not know (it may set
// `stop` to end with that error). Answers a Command only when the walk ends early (help or an
// error); then --db is required.
template <class Settings, class Own>
std::optional<Command> WalkFlags(FlagReader& reader, Settings& settings, Own own) {
    std::string error;
    while (!reader.Done()) {
        const std::string flag = reader.Flag();
        bool ok = true;
        if (flag == "--help" || flag == "-h") {
            // Help ends the walk at once, so it works without --db; a bad flag standing before it
            // is still reported first.
            return HelpRequest{};
        }
        if (LimitFlag(reader, settings.limits, ok, error)) {
            // handled
        } else if (flag == "--db") {
            ok = reader.Value(settings.dbPath, error);
        } else {
            std::optional<ArgsError> stop;
            // Reached only by flags not handled above. For a flag it knows, own must either read
            // the value or set stop or clear ok; if it did none of these, the reader would stay
            // put and the loop would not end.
            if (!own(flag, reader, ok, error, stop)) {
                return ArgsError{"unknown argument '" + flag + "'"};
            }
            if (stop) {
                return *stop;
            }
        }
        if (!ok) {
            return ArgsError{error};
        }
    }
    if (settings.dbPath.empty()) {
        return ArgsError{"--db FILE is required"};
    }
    // Empty means that the walk reached the end without error, and the caller goes on with the
    // settings.
    return std::nullopt;
}

Command ParseServe(const std::vector<std::string>& args) {
    ServeSettings settings;
    bool clientsGiven = false;
    FlagReader reader(args, 0);
    auto own = [&](const std::string& flag, FlagReader& r, bool& ok, std::string& error,
                   std::optional<ArgsError>& stop) {
        if (flag == "--port-file") {
            ok = r.Value(settings.portFile, error);
        } else if (flag == "--listen") {
            std::string text;
            ok = r.Value(text, error);
            if (ok && !ParseListen(text, settings.host, settings.port)) {
                stop = ArgsError{"--listen takes ADDRESS:PORT (port 0 to 65535), not '" + text + "'"};
            }
        } else if (flag == "--client") {
            std::string id;
            ok = r.Value(id, error);
            if (ok && id.empty()) {
                stop = ArgsError{"--client takes a non-empty client id"};
                return true;
            }
            // The first --client replaces the default list and later ones add to it: "--client a
            // --client b" allows a and b, without the default.
            if (!clientsGiven) {
                settings.clients.clear();
                clientsGiven = true;
            }
            settings.clients.push_back(id);
        } else {
            return false;
        }
        return true;
    };
    if (std::optional<Command> ended = WalkFlags(reader, settings, own)) {
        return *ended;
    }
    // Checked after the walk, since --port-file may come before or after --listen.
    if (settings.port == 0 && settings.portFile.empty()) {
        return ArgsError{"--listen with port 0 needs --port-file FILE to tell the chosen port"};
    }
    return settings;
}

Command ParseAddAccount(const std::vector<std::string>& args) {
    AccountSettings settings;
    // The name must come straight after the command; an argument that starts with "--" there is
    // taken as a flag and so as a missing name.
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) {
        return ArgsError{"add-account needs an account NAME"};
    }
    settings.name = args[1];
    FlagReader reader(args, 2);
    auto own = [&](const std::string& flag, FlagReader& r, bool& ok, std::string& error,
                   std::optional<ArgsError>& stop) {
        if (flag == "--password-file") {
            ok = r.Value(settings.passwordFile, error);
        } else if (flag == "--email") {
            ok = r.Value(settings.email, error);
        } else if (flag == "--picture") {
            ok = r.Value(settings.picturePath, error);
        } else if (flag == "--password") {
            // Reads no value, as stop ends the walk here; the message does not repeat what was
            // typed after the flag.
            stop = ArgsError{"a password is never taken on the command line; use --password-file FILE"};
        } else {
            return false;
        }
        return true;
    };
    if (std::optional<Command> ended = WalkFlags(reader, settings, own)) {
        return *ended;
    }
    if (settings.passwordFile.empty()) {
        return ArgsError{"--password-file FILE is required"};
    }
    return settings;
}

} // namespace

bool ParseListen(const std::string& text, std::string& host, int& port) {
    // The last colon parts address from port, so "[::1]:8723" splits into "[::1]" and "8723", and
    // the brackets are then taken off to leave "::1". The size test below refuses "[]", which has
    // no address inside.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.size() < 3 || h.back() != ']') {
            return false;
        }
        h = h.substr(1, h.size() - 2);
    } else if (h.find(':') != std::string::npos) {
        return false; // a bare IPv6 address: its port would be ambiguous
    }
    long long value = 0;
    if (!ParseInteger(text.substr(colon + 1), 0, 65535, value)) {
        return false;
    }
    // Written only once everything has parsed, so a refused text leaves the caller's host and port
    // as they were.
    host = h;
    port = static_cast<int>(value);
    return true;
}

Command ParseArgs(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "add-account") {
        return ParseAddAccount(args);
    }
    // Serving has no command word: an empty list also lands here and is answered with the error
    // that --db is required.
    return ParseServe(args);
}

std::string UsageText() {
    return "klondike-cloud: the sign-in and cloud-save service of Klondike\n"
           "\n"
           "usage:\n"
           "  klondike-cloud --db FILE [--listen ADDRESS:PORT] [--port-file FILE] [options]\n"
           "  klondike-cloud add-account NAME --db FILE --password-file FILE [--email E] [--picture PNG]\n"
           "\n"
           "  --db FILE              the SQLite database (created when missing)\n"
           "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8723; port 0 takes a free port)\n"
           "  --port-file FILE       write the port listened on to FILE once listening\n"
           "  --client ID            a client allowed to sign in (repeatable; default klondike)\n"
           "  --max-keys N           keys a player may keep (default 200)\n"
           "  --max-value-bytes N    bytes of one value (default 16384)\n"
           "  --max-body-bytes N     bytes of one request body (default 262144)\n"
           "  --max-picture-bytes N  bytes of an account's picture (default 262144)\n"
           "  --password-file FILE   add-account: the password is the file's first line\n"
           "  --email E              add-account: the account's e-mail address\n"
           "  --picture PNG          add-account: the account's picture, a PNG file\n"
           "  --help                 this text\n";
}

} // namespace cloud
