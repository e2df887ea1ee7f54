// The cloud record's bookkeeping: pending keys, the merge base, the retries.
#include "game/settings/CloudSync.h"

#include "engine/core/Log.h"
#include "game/settings/CloudMerge.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/JsonRecord.h"
#include "game/settings/MyPlayerPrefs.h"

#include <algorithm>

namespace game {

namespace {

// Refusals as stale in a row before the sync waits like a failure: two devices racing settle within
// a few rounds, and a service that refuses for ever must not be asked in a loop.
constexpr int STALE_ROUNDS = 3;

std::map<std::string, std::string> Values(const CloudEntries& entries) {
    std::map<std::string, std::string> values;
    for (const auto& [key, e] : entries) {
        values.emplace(key, e.value);
    }
    return values;
}

// Inside a GameSaveData::Batch the bookkeeping joins the batch's one flush.
void FlushSettings() {
    if (GameSaveData* data = GameSaveData::Instance()) {
        data->Flush();
    } else {
        MyPlayerPrefs::Save();
    }
}

} // namespace

CloudSync::CloudSync(CloudClient& client, Io io) : client(client), io(std::move(io)) {
    Load();
}

void CloudSync::Load() {
    pending.clear();
    base.clear();
    const std::string pendingText = MyPlayerPrefs::GetString(PENDING_KEY);
    if (!pendingText.empty()) {
        if (auto keys = ReadJsonRecord<std::vector<std::string>>(pendingText, PENDING_KEY)) {
            pending.insert(keys->begin(), keys->end());
        }
    }
    const std::string syncedText = MyPlayerPrefs::GetString(SYNCED_KEY);
    if (syncedText.empty()) {
        return;
    }
    // A damaged base only makes the next merge treat every key as changed on both sides.
    const nlohmann::json j = nlohmann::json::parse(syncedText, nullptr, false);
    if (!j.is_object()) {
        eng::Log("====ex=" + std::string(SYNCED_KEY) +
                 " is not a JSON object; starting without a merge base");
        return;
    }
    for (const auto& [key, e] : j.items()) {
        if (e.is_object() && e.contains("value") && e["value"].is_string() && e.contains("revision") &&
            e["revision"].is_number_integer()) {
            base[key] = {e["value"].get<std::string>(), e["revision"].get<std::int64_t>()};
        }
    }
}

void CloudSync::Store() const {
    nlohmann::json synced = nlohmann::json::object();
    for (const auto& [key, e] : base) {
        synced[key] = {{"value", e.value}, {"revision", e.revision}};
    }
    MyPlayerPrefs::SetString(PENDING_KEY,
                             nlohmann::json(std::vector<std::string>(pending.begin(), pending.end())).dump());
    MyPlayerPrefs::SetString(SYNCED_KEY, synced.dump());
    FlushSettings();
}

void CloudSync::MarkChanged(const std::vector<std::string>& keys) {
    const std::size_t before = pending.size();
    pending.insert(keys.begin(), keys.end());
    if (pending.size() != before) {
        Store();
    }
}

void CloudSync::Opened(bool merge) {
    open = true;
    staleInRow = 0;
    wait = FIRST_WAIT;
    nextTry = 0;
    Read(merge);
}

void CloudSync::Agree(const CloudEntries& remote) {
    for (const auto& [key, e] : remote) {
        base[key] = e;
    }
    Store();
}

void CloudSync::Forget() {
    open = false;
    busy = false;
    pending.clear();
    base.clear();
    wait = FIRST_WAIT;
    nextTry = 0;
    MyPlayerPrefs::DeleteKey(PENDING_KEY);
    MyPlayerPrefs::DeleteKey(SYNCED_KEY);
    FlushSettings();
}

void CloudSync::Read(bool merge) {
    busy = true;
    client.GetData([this, merge](std::optional<CloudEntries> remote) {
        busy = false;
        if (!remote) {
            Failed(); // logged by the client; the read is tried again with the next send
            return;
        }
        if (onRead) {
            onRead(*remote);
        }
        if (!merge) {
            return;
        }
        GameSaveData::Batch batch; // the merged record and the bookkeeping in one flush
        const CloudRecord merged = MergeCloudRecords(io.collect(), Values(*remote), Values(base));
        io.apply(merged);
        // The local record now holds the service's changes, so the record read is the new base, and
        // whatever the local side still has different goes up with the revisions just read.
        for (const auto& [key, e] : *remote) {
            base[key] = e;
        }
        for (const auto& [key, value] : io.collect()) {
            auto it = remote->find(key);
            if (it == remote->end() || it->second.value != value) {
                pending.insert(key);
            }
        }
        Store();
        Send();
    });
}

void CloudSync::Tick() {
    if (open && !busy && !pending.empty() && io.now() >= nextTry) {
        Send();
    }
}

void CloudSync::Send() {
    if (!open || busy) {
        return;
    }
    const CloudRecord local = io.collect();
    CloudEntries entries;
    std::vector<std::string> agreed;
    for (const std::string& key : pending) {
        auto value = local.find(key);
        auto known = base.find(key);
        if (value == local.end() || (known != base.end() && known->second.value == value->second)) {
            agreed.push_back(key); // gone from the record, or already what the service holds
            continue;
        }
        entries[key] = {value->second, known == base.end() ? 0 : known->second.revision};
    }
    if (!agreed.empty()) {
        for (const std::string& key : agreed) {
            pending.erase(key);
        }
        Store();
    }
    if (entries.empty()) {
        return;
    }
    busy = true;
    client.Update(entries, [this, entries](CloudClient::UpdateResult result) {
        busy = false;
        using Kind = CloudClient::UpdateResult::Kind;
        if (result.kind == Kind::stale) {
            if (++staleInRow >= STALE_ROUNDS) {
                staleInRow = 0;
                Failed();
                return;
            }
            Read(true);
            return;
        }
        if (result.kind == Kind::failed) {
            Failed();
            return;
        }
        staleInRow = 0;
        wait = FIRST_WAIT;
        nextTry = 0;
        const CloudRecord now = io.collect();
        for (const auto& [key, sent] : entries) {
            auto revision = result.revisions.find(key);
            base[key] = {sent.value,
                         revision != result.revisions.end() ? revision->second : sent.revision + 1};
            // A key changed again while the call was out stays pending for the next send.
            if (auto current = now.find(key); current == now.end() || current->second == sent.value) {
                pending.erase(key);
            }
        }
        Store();
    });
}

void CloudSync::Failed() {
    nextTry = io.now() + wait;
    wait = std::min(wait * 2, LONGEST_WAIT);
}

} // namespace game
