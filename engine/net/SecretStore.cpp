// The keyring's secret store (libsecret), and the choice between it and the files.
#include "engine/net/SecretStore.h"

#include "engine/core/Log.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

namespace eng {
namespace {
using std::chrono::milliseconds;

// How long the first question to the keyring may take before the files are used instead, and how
// long each later call may wait (a locked keyring asks the user, who needs a moment).
constexpr milliseconds PROBE_LIMIT{800};
constexpr milliseconds CALL_LIMIT{5000};

const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "app.klondike.Klondike";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Runs a blocking libsecret call with a cancellable that a timer cancels after limit, so that a
// keyring that never answers (a D-Bus call waits 25 s by default) costs at most limit.
template <class F> auto WithDeadline(milliseconds limit, F call) {
    GCancellable* cancellable = g_cancellable_new();
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    std::thread timer([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, limit, [&] { return finished; })) {
            g_cancellable_cancel(cancellable);
        }
    });
    auto result = call(cancellable);
    {
        std::lock_guard lock(m);
        finished = true;
    }
    cv.notify_one();
    timer.join();
    g_object_unref(cancellable);
    return result;
}

// Takes a GError's message (never a secret: libsecret does not put values in them) and frees it.
std::string TakeError(GError*& error) {
    std::string text = error ? error->message : "no answer";
    g_clear_error(&error);
    return text;
}

class KeyringSecretStore final : public SecretStore {
  public:
    bool Put(const std::string& name, const std::string& secret) override {
        GError* error = nullptr;
        std::string label = "Klondike: " + name;
        gboolean ok = WithDeadline(CALL_LIMIT, [&](GCancellable* c) {
            return secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                              secret.c_str(), c, &error, "name", name.c_str(), nullptr);
        });
        if (!ok) {
            LogWarning("Secrets: the keyring did not keep '" + name + "': " + TakeError(error));
        }
        return ok;
    }

    std::optional<std::string> Get(const std::string& name) override {
        GError* error = nullptr;
        gchar* value = WithDeadline(CALL_LIMIT, [&](GCancellable* c) {
            return secret_password_lookup_sync(Schema(), c, &error, "name", name.c_str(), nullptr);
        });
        if (error) {
            LogWarning("Secrets: the keyring did not give '" + name + "': " + TakeError(error));
        }
        if (!value) {
            return std::nullopt;
        }
        std::string out(value);
        secret_password_free(value);
        return out;
    }

    bool Remove(const std::string& name) override {
        GError* error = nullptr;
        WithDeadline(CALL_LIMIT, [&](GCancellable* c) {
            return secret_password_clear_sync(Schema(), c, &error, "name", name.c_str(), nullptr);
        });
        if (error) {
            LogWarning("Secrets: the keyring did not remove '" + name + "': " + TakeError(error));
            return false;
        }
        return true; // nothing to clear counts as cleared
    }

    std::string Where() const override { return "the desktop keyring"; }
};

// Whether a keyring answers a lookup soon: never asked without a session bus to ask it on.
bool KeyringAnswers(std::string& why) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        why = "no session bus";
        return false;
    }
    GError* error = nullptr;
    gchar* value = WithDeadline(PROBE_LIMIT, [&](GCancellable* c) {
        return secret_password_lookup_sync(Schema(), c, &error, "name", "probe", nullptr);
    });
    secret_password_free(value);
    if (error) {
        why = TakeError(error);
        return false;
    }
    return true;
}
} // namespace

namespace {
std::unique_ptr<SecretStore> ChooseSecretStore(const std::filesystem::path& dataFolder) {
    std::unique_ptr<SecretStore> store;
    const char* choice = std::getenv(SECRET_STORE_ENVIRONMENT);
    std::string why = "asked for by " + std::string(SECRET_STORE_ENVIRONMENT);
    if (choice && std::string_view(choice) == "file") {
        store = MakeFileSecretStore(dataFolder / "secrets");
    } else if (KeyringAnswers(why)) {
        store = std::make_unique<KeyringSecretStore>();
        why = "it answers";
    } else {
        store = MakeFileSecretStore(dataFolder / "secrets");
    }
    Log("Secrets: kept in " + store->Where() + " (" + why + ")");
    return store;
}

// Decides where the secrets go when one is first needed: a run that never signs in never asks the
// session bus, and no start waits on it.
class ChosenOnFirstUse final : public SecretStore {
  public:
    explicit ChosenOnFirstUse(std::filesystem::path folder) : folder(std::move(folder)) {}
    bool Put(const std::string& name, const std::string& secret) override {
        return Chosen().Put(name, secret);
    }
    std::optional<std::string> Get(const std::string& name) override { return Chosen().Get(name); }
    bool Remove(const std::string& name) override { return Chosen().Remove(name); }
    std::string Where() const override { return Chosen().Where(); }

  private:
    SecretStore& Chosen() const {
        if (!chosen) {
            chosen = ChooseSecretStore(folder);
        }
        return *chosen;
    }
    std::filesystem::path folder;
    mutable std::unique_ptr<SecretStore> chosen;
};
} // namespace

std::unique_ptr<SecretStore> MakeSecretStore(const std::filesystem::path& dataFolder) {
    return std::make_unique<ChosenOnFirstUse>(dataFolder);
}

} // namespace eng
