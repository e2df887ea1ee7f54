// The HTTP client over libcurl's multi interface: transfers move on in Poll, never in Send.
#include "engine/net/Http.h"

#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>

namespace eng {
namespace {

// curl_global_init is not thread-safe and must run once before any handle; the first client does it.
bool GlobalInit() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ok) {
            LogError("Http: libcurl cannot start; every request fails");
        }
    });
    return ok;
}

std::string Trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// One request on its way: the easy handle and everything it points into, which must outlive it.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    HttpCallback done;
    HttpReply reply;
    bool tooLong = false;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headerList);
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (t.reply.body.size() + n > t.request.maxReplyBytes) {
        t.tooLong = true;
        return 0; // anything but n aborts the transfer
    }
    t.reply.body.append(data, n);
    return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t.reply.headers.clear(); // a new status line (after a 100 Continue): its headers start over
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
        return n;
    }
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    t.reply.headers.emplace_back(std::move(name), Trim(line.substr(colon + 1)));
    return n;
}

// The options every transfer gets: the safety ones first, then the request's own. False with the
// reason when the request cannot be made at all.
bool Configure(Transfer& t, std::string& error) {
    const HttpRequest& r = t.request;
    if (r.method != "GET" && r.method != "POST") {
        error = "unsupported method " + r.method.substr(0, 16);
        return false;
    }
    if (r.url.empty()) {
        error = "no address";
        return false;
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, r.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, r.totalTimeoutMs));
    if (r.maxReplyBytes > 0) { // a length announced past the cap fails before the body comes
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
    }
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "klondike");
    if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) {
        error = "bad address";
        return false;
    }
    for (const auto& [name, value] : r.headers) {
        t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip before a larger body: the service answers at once.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.c_str());
    }
    return true;
}

// The reply of a finished transfer; the error names what went wrong but never what was sent.
void Finish(Transfer& t, CURLcode code) {
    HttpReply& reply = t.reply;
    if (code == CURLE_OK) {
        reply.transportOk = true;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &reply.status);
        return;
    }
    reply.transportOk = false;
    reply.status = 0;
    reply.body.clear();
    reply.headers.clear();
    if (t.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "reply longer than " + std::to_string(t.request.maxReplyBytes) + " bytes";
    } else {
        reply.error = curl_easy_strerror(code);
        if (t.errorText[0]) {
            reply.error += std::string(": ") + t.errorText;
        }
    }
}

// The contract is HttpClient's. Finished replies wait in a queue that Poll empties, so that a
// callback may Send (its request is answered in a later Poll) or CancelAll (what is still queued
// is dropped) without disturbing the transfers being walked.
class CurlHttp final : public HttpClient {
  public:
    CurlHttp() = default;
    ~CurlHttp() override {
        RemoveAll();
        if (multi) {
            curl_multi_cleanup(multi);
        }
    }
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::uint64_t Send(HttpRequest request, HttpCallback done) override {
        auto t = std::make_unique<Transfer>();
        t->id = ++lastId;
        t->request = std::move(request);
        t->done = std::move(done);
        std::string error;
        t->easy = Multi() ? curl_easy_init() : nullptr;
        if (!t->easy) {
            error = "no transfer could be made";
        } else if (Configure(*t, error) && curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            error = "the transfer could not start";
        }
        std::uint64_t id = t->id;
        if (!error.empty()) {
            t->reply.error = error;
            ready.push_back(std::move(t)); // answered in the next Poll, as the contract wants
        } else {
            live.emplace(t->easy, std::move(t));
        }
        return id;
    }

    void Poll() override {
        if (polling) {
            return; // a callback polling again waits for the outer Poll to finish
        }
        polling = true;
        if (multi && !live.empty()) {
            int running = 0;
            curl_multi_perform(multi, &running);
            CollectFinished();
        }
        // Only what was ready when delivery began: replies queued by callbacks wait a Poll.
        for (std::size_t n = ready.size(); n > 0 && !ready.empty(); --n) {
            std::unique_ptr<Transfer> t = std::move(ready.front());
            ready.pop_front();
            if (t->done) {
                t->done(t->reply);
            }
        }
        polling = false;
    }

    void CancelAll() override {
        RemoveAll();
        ready.clear();
    }

    std::size_t Pending() const override { return live.size() + ready.size(); }

  private:
    // libcurl and its TLS library start with the first request, not with the game: a player who never
    // signs in never pays for them.
    CURLM* Multi() {
        if (!multi && !multiTried) {
            multiTried = true;
            if (GlobalInit()) {
                multi = curl_multi_init();
            }
            if (!multi) {
                LogError("Http: no transfer set; every request fails");
            }
        }
        return multi;
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            auto it = live.find(msg->easy_handle);
            if (it == live.end()) {
                continue;
            }
            std::unique_ptr<Transfer> t = std::move(it->second);
            live.erase(it);
            curl_multi_remove_handle(multi, t->easy);
            Finish(*t, msg->data.result);
            ready.push_back(std::move(t));
        }
    }

    void RemoveAll() {
        for (auto& [easy, t] : live) {
            curl_multi_remove_handle(multi, easy);
        }
        live.clear();
    }

    CURLM* multi = nullptr;
    bool multiTried = false;
    std::map<CURL*, std::unique_ptr<Transfer>> live; // added to the multi handle
    std::deque<std::unique_ptr<Transfer>> ready;     // finished, their callbacks not yet called
    std::uint64_t lastId = 0;
    bool polling = false;
};
} // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient() {
    return std::make_unique<CurlHttp>();
}

} // namespace eng
