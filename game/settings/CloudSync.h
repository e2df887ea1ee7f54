// Keeping the cloud record in step with this device: what is pending, the merge base, the retries.
#pragma once

#include "game/settings/CloudClient.h"
#include "game/settings/FBManager.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace game {

// The names of changed keys are kept in the store ("Cloud_Pending") from the moment they change
// until the service confirms them, so a change made offline, or in a run that ends before it is
// sent, is sent later. Each send takes the keys' values of that moment with the revisions last
// agreed; the last agreed value and revision of each key (the merge base) are kept in the store too
// ("Cloud_Synced"). A failed send waits 60 s, then twice as long each time up to 15 min; a success
// resets the wait. A refusal as stale, and every opening of the connection, reads the record,
// merges it with the local one (MergeCloudRecords), has the result applied here, and sends what
// then differs from the service. Only one call is in flight at a time. Every change of the
// bookkeeping is flushed once.
class CloudSync {
  public:
    static constexpr double FIRST_WAIT = 60;
    static constexpr double LONGEST_WAIT = 15 * 60;
    static constexpr const char* PENDING_KEY = "Cloud_Pending";
    static constexpr const char* SYNCED_KEY = "Cloud_Synced";

    struct Io {
        std::function<CloudRecord()> collect;          // this device's record now
        std::function<void(const CloudRecord&)> apply; // takes a merged record into the game
        std::function<double()> now;                   // the frame clock, in seconds
    };
    CloudSync(CloudClient& client, Io io);

    // Adds keys to the pending ones (stored at once), whether or not the connection is open.
    void MarkChanged(const std::vector<std::string>& keys);
    // The connection is open: read, merge, send. When merge is false the record read becomes the
    // base as it is (the first connection, settled by the player's choice) and nothing is applied.
    void Opened(bool merge);
    void Closed() { open = false; }
    bool IsOpen() const { return open; }
    // Takes the entries just read as agreed (the merge base), without applying anything.
    void Agree(const CloudEntries& remote);
    // Sends the pending keys when the connection is open, nothing is in flight and no wait runs.
    void Tick();
    // Forgets the account's bookkeeping (pending keys, base) and the connection.
    void Forget();

    const std::set<std::string>& Pending() const { return pending; }
    const CloudEntries& Base() const { return base; }
    double Wait() const { return wait; }
    bool Busy() const { return busy; }
    // Called after each read of the record (the first connection needs it), with the entries read.
    std::function<void(const CloudEntries&)> onRead;

  private:
    void Load();
    void Store() const;
    void Read(bool merge);
    void Send();
    void Failed();

    CloudClient& client;
    Io io;
    bool open = false;
    bool busy = false;
    int staleInRow = 0;
    double wait = FIRST_WAIT;
    double nextTry = 0;
    std::set<std::string> pending;
    CloudEntries base;
};

} // namespace game
