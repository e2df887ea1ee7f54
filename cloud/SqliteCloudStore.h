// The cloud store on one SQLite file: the service's own store when it runs as one process.
#pragma once

#include "cloud/CloudStore.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace cloud {

// One connection behind a mutex: transactions run one at a time, in the order they take the lock.
// SQLite lets one writer in at a time anyway and almost every request writes, so a pool would only
// trade the mutex for busy retries. The file uses a WAL journal (a commit is one append and an
// fsync), foreign keys are on, and a busy timeout covers other processes on the same file (an
// add-account run while the service is up).
class SqliteCloudStore : public CloudStore {
  public:
    // Opens (creating when missing) the database at `path` and brings its tables up to date;
    // throws StoreError when it cannot.
    explicit SqliteCloudStore(const std::string& path);
    ~SqliteCloudStore() override;
    SqliteCloudStore(const SqliteCloudStore&) = delete;
    SqliteCloudStore& operator=(const SqliteCloudStore&) = delete;

    void Transact(const std::function<void(StoreTransaction&)>& work) override;

  private:
    std::mutex mutex;
    sqlite3* db = nullptr;
};

} // namespace cloud
