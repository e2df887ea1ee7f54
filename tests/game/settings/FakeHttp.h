// An HttpClient for tests: requests wait until the test answers them; answers come in Poll.
#pragma once

#include "engine/net/Http.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace game::test {

class FakeHttp final : public eng::HttpClient {
  public:
    struct Call {
        eng::HttpRequest request;
        eng::HttpCallback done;
    };

    std::uint64_t Send(eng::HttpRequest request, eng::HttpCallback done) override {
        waiting.push_back({std::move(request), std::move(done)});
        return ++lastId;
    }
    void Poll() override {
        auto due = std::move(answered);
        answered.clear();
        for (auto& [done, reply] : due) {
            done(reply);
        }
    }
    void CancelAll() override {
        waiting.clear();
        answered.clear();
    }
    std::size_t Pending() const override { return waiting.size() + answered.size(); }

    // The oldest request not answered yet.
    const eng::HttpRequest& Next() const { return waiting.front().request; }
    // Answers the oldest request; its callback comes with the next Poll.
    void Answer(long status, std::string body) {
        eng::HttpReply reply;
        reply.transportOk = true;
        reply.status = status;
        reply.body = std::move(body);
        Reply(std::move(reply));
    }
    // Answers the oldest request whose address holds part (the first one when none does, so that a
    // test expecting a call that never went out fails on the address it then sees).
    void AnswerTo(const std::string& part, long status, std::string body) {
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].request.url.find(part) != std::string::npos) {
                std::rotate(waiting.begin(), waiting.begin() + static_cast<long>(i),
                            waiting.begin() + static_cast<long>(i) + 1);
                break;
            }
        }
        Answer(status, std::move(body));
    }
    bool Waits(const std::string& part) const {
        for (const Call& c : waiting) {
            if (c.request.url.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    const std::deque<Call>& Waiting() const { return waiting; }
    void Unreachable() {
        eng::HttpReply reply;
        reply.error = "connection refused";
        Reply(std::move(reply));
    }
    void Reply(eng::HttpReply reply) {
        answered.emplace_back(std::move(waiting.front().done), std::move(reply));
        waiting.pop_front();
        Poll();
    }

  private:
    std::deque<Call> waiting;
    std::vector<std::pair<eng::HttpCallback, eng::HttpReply>> answered;
    std::uint64_t lastId = 0;
};

} // namespace game::test
