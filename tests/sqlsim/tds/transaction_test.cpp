// ODBC transactions: from 7.2 on FreeTDS sends commit and rollback as
// transaction manager requests, which reach the engine as the batches a 7.1
// client sends for them.

#include "raw_client.h"
#include "server_fixture.h"

using namespace tdstest;

namespace {

class Transactions : public testing::TestWithParam<const char*> {};

TEST_P(Transactions, CommitAndRollbackReachTheEngineAsBatches)
{
    Server server;
    auto session = server.connect(GetParam());
    ASSERT_TRUE(session->setAutocommit(false));
    ASSERT_TRUE(session->execute("UPDATE THREE").ok);
    EXPECT_TRUE(session->endTransaction(true));
    ASSERT_TRUE(session->execute("UPDATE THREE").ok);
    EXPECT_TRUE(session->endTransaction(false));
    ASSERT_TRUE(session->setAutocommit(true));
    const std::vector<std::string> expected = {
        "BEGIN TRANSACTION",
        "UPDATE THREE",
        "IF @@TRANCOUNT > 0 COMMIT BEGIN TRANSACTION",
        "UPDATE THREE",
        "IF @@TRANCOUNT > 0 ROLLBACK BEGIN TRANSACTION",
        "IF @@TRANCOUNT > 0 ROLLBACK",
    };
    EXPECT_EQ(server.endpoint.batches(), expected);
}

INSTANTIATE_TEST_SUITE_P(Tds, Transactions, testing::Values("7.1", "7.2", "7.3", "7.4"));

} // namespace

namespace {

// A transaction manager request as a 7.2+ client sends it: ALL_HEADERS, the
// request type, then its fields; names carry their length in bytes.
std::string tmRequest(uint16_t type, const std::string& fields)
{
    std::string out = sqlBatchPayload("", true);
    out += char(type & 0xFF);
    out += char(type >> 8);
    return out + fields;
}

std::string byteLengthName(const std::string& ascii)
{
    std::string name = utf16(ascii);
    return std::string(1, char(name.size())) + name;
}

} // namespace

TEST(TransactionManager, NamesAreReadWithTheirLengthInBytes)
{
    Server server;
    RawClient client(server.port);
    RawLogin login;
    login.user = kUser;
    login.password = kPassword;
    ASSERT_TRUE(client.login(login));
    // TM_BEGIN_XACT with isolation 2 (read committed) and the name "Carga".
    client.sendMessage(14, tmRequest(5, std::string(1, '\x02') + byteLengthName("Carga")));
    ASSERT_TRUE(client.readMessage());
    // TM_COMMIT_XACT naming it, then beginning a new unnamed one.
    client.sendMessage(14, tmRequest(7, byteLengthName("Carga") + std::string(1, '\x01') + std::string(1, '\x00') +
                                            std::string(1, '\x00')));
    ASSERT_TRUE(client.readMessage());
    // TM_ROLLBACK_XACT with an empty name and no new transaction.
    client.sendMessage(14, tmRequest(8, std::string(1, '\x00') + std::string(1, '\x00')));
    ASSERT_TRUE(client.readMessage());
    const std::vector<std::string> expected = {
        "SET TRANSACTION ISOLATION LEVEL READ COMMITTED BEGIN TRANSACTION [Carga]",
        "IF @@TRANCOUNT > 0 COMMIT BEGIN TRANSACTION",
        "IF @@TRANCOUNT > 0 ROLLBACK",
    };
    EXPECT_EQ(server.endpoint.batches(), expected);
}
