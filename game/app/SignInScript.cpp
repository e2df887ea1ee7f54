// The `signin` script command.
#include "game/app/SignInScript.h"

#include "engine/app/Script.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/net/Http.h"
#include "engine/net/Url.h"
#include "game/settings/FBManager.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace game {

namespace {

using eng::CommandResult;
using eng::ScriptRun;
using Args = std::vector<std::string>;

// Plays a browser sign-in as a chain of HTTP exchanges driven by one script command.
// SignInCommand's call operator either starts an attempt or advances it: Send returns without the
// answer, its callback parks the reply in the shared SignIn, and a later call picks that reply up
// and sends the next request. Http and LastOpenedUrl fetch the client and the page address from
// the running game, while HiddenFormFields, through Attribute and DecodeEntities, turns the page's
// markup into fields for the form. The order page, form, redirect is fixed, since each request
// after the first is built from the reply before it.
std::string DecodeEntities(std::string_view s) {
    static const std::pair<std::string_view, char> ENTITIES[] = {
        {"&amp;", '&'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&#x27;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    // Decodes in one pass and does not scan its own output again: "&amp;lt;" gives "&" and then
    // the plain letters "lt;", so the result is "&lt;" and not "<".
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        for (auto [entity, c] : ENTITIES) {
            if (s.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        // An ampersand that starts none of the listed entities is copied as it stands.
        if (!replaced) {
            out += s[i++];
        }
    }
    return out;
}

// The value of an attribute inside one tag's text, quoted with " or '.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    // Tries further occurrences because a hit may be the tail of another word: looking for "name"
    // in <input data-name="x" name="y", the hit after the hyphen fails the word start test and the
    // search goes on to the second.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n');
        std::size_t eq = at + name.size();
        if (!wordStart || eq >= tag.size() || tag[eq] != '=' || eq + 1 >= tag.size()) {
            continue;
        }
        const char quote = tag[eq + 1];
        if (quote != '"' && quote != '\'') {
            continue;
        }
        // For <input type="hidden" the equals sign is at 11 and the closing quote at 19, so the
        // value starts at 13 and is 19 - 11 - 2 = 6 characters long.
        const std::size_t end = tag.find(quote, eq + 2);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return DecodeEntities(tag.substr(eq + 2, end - eq - 2));
    }
    return std::nullopt;
}

// Null while there is no FBManager; Start turns that into a failure before the first request goes
// out.
eng::HttpClient* Http() {
    FBManager* fb = FBManager::Instance();
    return fb ? fb->Http() : nullptr;
}

// Without an engine or a backend the answer is empty, which then fails the prefix test in Start.
std::string LastOpenedUrl() {
    eng::Engine* engine = eng::Engine::Current();
    eng::Backend* backend = engine ? engine->GetServices().backend : nullptr;
    return backend ? backend->LastOpenedUrl() : std::string();
}

// One sign-in played through: the step it is at and the reply it waits for.
struct SignIn {
    // A step names the request whose reply is awaited, not the one to send next.
    enum class Step { page, form, redirect, done };
    Step step = Step::page;
    std::string account, password, serviceUrl;
    // Empty while a request is out; the callback in Send fills it.
    std::optional<eng::HttpReply> reply;
    std::chrono::steady_clock::time_point deadline; // real time: the service answers in it
};

// The callback holds the sign-in only weakly: once the attempt has been dropped or replaced, a
// late reply finds nothing to lock and is discarded instead of reaching a newer attempt.
void Send(const std::shared_ptr<SignIn>& signIn, eng::HttpRequest request) {
    request.totalTimeoutMs = static_cast<long>(SIGNIN_SECONDS * 1000);
    Http()->Send(std::move(request), [waiting = std::weak_ptr<SignIn>(signIn)](const eng::HttpReply& reply) {
        if (auto s = waiting.lock()) {
            s->reply = reply;
        }
    });
}

// The command keeps the sign-in it plays through between its calls; a failed or finished one goes.
class SignInCommand {
  public:
    CommandResult operator()(ScriptRun& run, const Args& a) {
        // A first call starts afresh even when an attempt is still stored, so one left unfinished
        // is not continued with new arguments.
        if (run.FirstCall() || !*current) {
            return Start(run, a);
        }
        return Next(run);
    }

  private:
    CommandResult Fail(ScriptRun& run, const std::string& why) {
        current->reset();
        run.Fail("signin: " + why);
        return CommandResult::Failed;
    }

    CommandResult Start(ScriptRun& run, const Args& a) {
        const std::string url = LastOpenedUrl();
        const std::string service = FBManager::ServiceUrl();
        if (!Http() || service.empty()) {
            return Fail(run, "no service address (--cloud-url)");
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; an address that merely contains the authorize page further along is refused.
        if (url.rfind(service + "/oauth/authorize?", 0) != 0) {
            return Fail(run, "the game opened no sign-in page (last address: " + url.substr(0, 80) + ")");
        }
        auto signIn = std::make_shared<SignIn>();
        *current = signIn;
        signIn->account = a[0];
        signIn->password = a[1];
        signIn->serviceUrl = service;
        // Set once for the whole attempt and not renewed per step, so the waits for all three
        // replies count against it.
        signIn->deadline = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<long>(SIGNIN_SECONDS * 1000));
        eng::HttpRequest page;
        page.url = url;
        Send(signIn, std::move(page));
        return CommandResult::Again;
    }

    CommandResult Next(ScriptRun& run) {
        // A second strong pointer keeps s valid for the rest of the call, even after current has
        // been reset.
        const std::shared_ptr<SignIn> signIn = *current;
        SignIn& s = *signIn;
        if (!s.reply) {
            // The deadline is looked at only with no reply in hand; a reply that has arrived is
            // still used.
            if (std::chrono::steady_clock::now() > s.deadline) {
                return Fail(run, "no answer in time");
            }
            // The frames go on (the game answers its own listener), without spinning while nothing comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return CommandResult::Again;
        }
        const eng::HttpReply reply = std::move(*s.reply);
        // Emptied before the next request is sent, or the next call would take this reply for the
        // answer to that request.
        s.reply.reset();
        if (!reply.transportOk) {
            return Fail(run, "no answer (" + reply.error + ")");
        }
        switch (s.step) {
        case SignIn::Step::page: {
            if (reply.status != 200) {
                return Fail(run, "the sign-in page answered " + std::to_string(reply.status));
            }
            std::map<std::string, std::string> fields;
            for (const auto& [name, value] : HiddenFormFields(reply.body)) {
                // With a repeated name the first value stays, while the plain assignments below
                // replace a hidden field of the same name.
                fields.emplace(name, value);
            }
            fields["account"] = s.account;
            fields["password"] = s.password;
            fields["action"] = "allow";
            eng::HttpRequest form;
            form.method = "POST";
            form.url = s.serviceUrl + "/oauth/authorize";
            form.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            form.body = eng::FormEncode(fields);
            s.step = SignIn::Step::form;
            Send(signIn, std::move(form));
            return CommandResult::Again;
        }
        case SignIn::Step::form: {
            // The 302 itself has to reach this code, since its location header is the address to
            // request next.
            const std::string location = reply.Header("location");
            if (reply.status != 302 || location.empty()) {
                return Fail(run, "the form answered " + std::to_string(reply.status) + " without a redirect");
            }
            eng::HttpRequest redirect;
            redirect.url = location;
            s.step = SignIn::Step::redirect;
            Send(signIn, std::move(redirect));
            return CommandResult::Again;
        }
        // The last reply calls for no further request, so the attempt is dropped and the command
        // ends.
        case SignIn::Step::redirect:
        case SignIn::Step::done:
            break;
        }
        current->reset();
        return CommandResult::Done;
    }

    // Shared, since the script keeps copies of the command.
    std::shared_ptr<std::shared_ptr<SignIn>> current = std::make_shared<std::shared_ptr<SignIn>>();
};

} // namespace

std::vector<std::pair<std::string, std::string>> HiddenFormFields(std::string_view html) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t at = html.find("<input"); at != std::string_view::npos;
         at = html.find("<input", at + 1)) {
        const std::size_t end = html.find('>', at);
        // A tag cut off at the end of the text stops the scan; the fields found so far are kept.
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view tag = html.substr(at, end - at);
        auto type = Attribute(tag, "type");
        auto name = Attribute(tag, "name");
        // The type must be exactly "hidden" in lower case. An input without a name is skipped,
        // while one without a value yields an empty string.
        if (type && *type == "hidden" && name) {
            fields.emplace_back(*name, Attribute(tag, "value").value_or(""));
        }
    }
    return fields;
}

void RegisterSignInCommands(eng::AppContext& app) {
    app.script.Register("signin", {2, 2, "signin ACCOUNT PASSWORD", SignInCommand()});
}

} // namespace game
