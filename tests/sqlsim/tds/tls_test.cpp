// TLS inside TDS through the FreeTDS driver: the PRELOGIN answer per the
// server's certificate and setting, the whole session or only the login
// inside TLS, and an attention on an encrypted session.

#include "server_fixture.h"

#include "tds/tls.h"

#include <filesystem>

#include <unistd.h>

using namespace tdstest;
namespace encrypt = sqlsim::tds::encrypt;

namespace {

TEST(Encryption, ThePreloginAnswerFollowsTheClientTheCertificateAndTheSetting)
{
    struct Case {
        uint8_t client;
        bool certificate, force;
        uint8_t answer;
    } cases[] = {
        // No certificate: no encryption, whatever the client asks.
        {encrypt::kOn, false, false, encrypt::kNotSupported},
        {encrypt::kOff, false, false, encrypt::kNotSupported},
        // A certificate: the login at least, the whole session when asked.
        {encrypt::kOff, true, false, encrypt::kOff},
        {encrypt::kOn, true, false, encrypt::kOn},
        {encrypt::kRequired, true, false, encrypt::kOn},
        {encrypt::kNotSupported, true, false, encrypt::kNotSupported},
        // Forced: every client that can is encrypted; one that cannot is told it must.
        {encrypt::kOff, true, true, encrypt::kOn},
        {encrypt::kNotSupported, true, true, encrypt::kRequired},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sqlsim::tds::negotiateEncryption(c.client, c.certificate, c.force), c.answer)
            << int(c.client) << " " << c.certificate << c.force;
}

class Tls : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() /
              ("sqlsim-tls-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        cert = (dir / "cert.pem").string();
        key = (dir / "key.pem").string();
        sqlsim::tds::writeSelfSignedCertificate("localhost", cert, key);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::unique_ptr<Server> server(bool certificate, bool force = false)
    {
        auto s = std::make_unique<Server>(GetParam());
        if (certificate) {
            s->endpoint.certificateFile = cert;
            s->endpoint.keyFile = key;
            s->endpoint.forceEncryption = force;
        }
        return s;
    }

    static std::string tds(uint32_t v) { return v == sqlsim::kTds71 ? "7.1" : "7.4"; }

    std::filesystem::path dir;
    std::string cert, key;
};

TEST_P(Tls, AWholeSessionInsideTlsWithAnAttentionThatStillWorks)
{
    auto s = server(true);
    OdbcSession session;
    ASSERT_TRUE(session.connect(s->connection(tds(GetParam())) + ";Encryption=require"));
    ASSERT_EQ(s->endpoint.logins().size(), 1u);
    EXPECT_TRUE(s->endpoint.logins()[0].loginEncrypted);
    EXPECT_TRUE(s->endpoint.logins()[0].sessionEncrypted);
    EXPECT_EQ(s->endpoint.logins()[0].password, kPassword);

    Result timedOut = session.execute("WAIT", 1);
    EXPECT_TRUE(timedOut.hasState("HYT00"));
    EXPECT_EQ(s->endpoint.cancelledWaits(), 1);
    Result next = session.execute("SELECT BIG 3000");
    ASSERT_TRUE(next.ok) << (next.diags.empty() ? "" : next.diags[0].message);
    EXPECT_EQ(next.first().rows.size(), 3000u);
}

TEST_P(Tls, AClientThatAsksForNoneHasOnlyItsLoginEncrypted)
{
    auto s = server(true);
    OdbcSession session;
    ASSERT_TRUE(session.connect(s->connection(tds(GetParam())) + ";Encryption=request"));
    ASSERT_EQ(s->endpoint.logins().size(), 1u);
    EXPECT_TRUE(s->endpoint.logins()[0].loginEncrypted);
    EXPECT_FALSE(s->endpoint.logins()[0].sessionEncrypted);
    Result r = session.execute("UPDATE THREE");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.sets.at(0).rowCount, 3);
}

TEST_P(Tls, NoLoginReachesTheServerWhenTheTwoSidesCannotAgree)
{
    // The client requires encryption, the server has no certificate.
    auto plain = server(false);
    OdbcSession a;
    EXPECT_FALSE(a.connect(plain->connection(tds(GetParam())) + ";Encryption=require"));
    EXPECT_TRUE(plain->endpoint.logins().empty());
    // The server forces it, the client offers none.
    auto forced = server(true, true);
    OdbcSession b;
    EXPECT_FALSE(b.connect(forced->connection(tds(GetParam())) + ";Encryption=off"));
    EXPECT_TRUE(forced->endpoint.logins().empty());
    OdbcSession c;
    EXPECT_TRUE(c.connect(forced->connection(tds(GetParam())) + ";Encryption=request"));
    ASSERT_EQ(forced->endpoint.logins().size(), 1u);
    EXPECT_TRUE(forced->endpoint.logins()[0].sessionEncrypted);
}

INSTANTIATE_TEST_SUITE_P(Tds, Tls, testing::Values(sqlsim::kTds74, sqlsim::kTds71),
                         [](const testing::TestParamInfo<uint32_t>& i) {
                             return std::string(i.param == sqlsim::kTds71 ? "sql2000" : "tds74");
                         });

} // namespace
