// Tests of the clock of the day.
#include "game/util/NtpClient.h"

#include "tests/game/GameTestFixture.h"

#include <cstdio>

namespace game::test {
namespace {

class NtpClientTest : public GameTest {};

// The date and time of day, without the weekday.
std::string Moment(const eng::LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

TEST_F(NtpClientTest, KeepsTheStartUpMomentUntilSyncedAgain) {
    NtpClient* ntp = NtpClient::Instance();
    ASSERT_NE(ntp, nullptr);
    EXPECT_EQ(ntp->running, 0);
    EXPECT_EQ(Moment(ntp->now), "2024-03-02 09:05:03");

    // A run that passes midnight keeps its start date as today.
    clock->AdvanceMilliseconds(15LL * 3600 * 1000);
    EXPECT_EQ(Moment(ntp->now), "2024-03-02 09:05:03");

    ntp->StartSyncTime();
    EXPECT_EQ(ntp->running, 0);
    EXPECT_EQ(Moment(ntp->now), "2024-03-03 00:05:03");
}

} // namespace
} // namespace game::test
