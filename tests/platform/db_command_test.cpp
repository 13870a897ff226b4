// Stored procedure calls with text parameters, as the engine registers
// linked servers with them.

#include "db_fixture.h"

#include "platform/error.h"

#include <algorithm>
#include <mutex>

using namespace dbtest;

namespace {

const std::string kShop = R"(
CREATE DATABASE Tienda
GO
USE Tienda
CREATE TABLE Cajas (Codigo int)
INSERT INTO Cajas VALUES (1)
INSERT INTO Cajas VALUES (2)
)";

class Commands : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019, {kShop}));
        f.add(testsupport::serverSetup("TPV05", testsupport::kVersion2005, {kShop}));
        c = open("CENTRAL", QStringLiteral("Tienda"), QStringLiteral("vexa"));
    }

    // The calls VincularServidor makes, parameter by parameter.
    void addLinkedServer(const QString& server)
    {
        Command cmd;
        cmd.CommandType = adCmdStoredProc;
        cmd.CommandText = QStringLiteral("sp_addlinkedserver");
        cmd.ActiveConnection = c.get();
        cmd.AppendParameter(cmd.CreateParameter(QStringLiteral("server"), adBSTR, adParamInput, server.size(), server));
        cmd.Execute(nullptr, adOptionUnspecified);
    }

    void addLinkedLogin(const QString& server, const QString& user, const QString& password)
    {
        Command cmd;
        cmd.CommandType = adCmdStoredProc;
        cmd.CommandText = QStringLiteral("sp_addlinkedsrvlogin");
        cmd.ActiveConnection = c.get();
        cmd.AppendParameter(
            cmd.CreateParameter(QStringLiteral("rmtsrvname"), adBSTR, adParamInput, server.size(), server));
        cmd.AppendParameter(cmd.CreateParameter(QStringLiteral("useself"), adBSTR, adParamInput, 5, "false"));
        cmd.AppendParameter(cmd.CreateParameter(QStringLiteral("locallogin"), adBSTR, adParamInput, 0));
        cmd.AppendParameter(cmd.CreateParameter(QStringLiteral("rmtuser"), adBSTR, adParamInput, user.size(), user));
        cmd.AppendParameter(
            cmd.CreateParameter(QStringLiteral("rmtpassword"), adBSTR, adParamInput, password.size(), password));
        cmd.Execute(nullptr, adOptionUnspecified);
    }

    bool journalHas(const std::string& text)
    {
        auto j = journal("CENTRAL");
        return std::find(j.begin(), j.end(), text) != j.end();
    }

    std::unique_ptr<Connection> c;
};

} // namespace

TEST_F(Commands, LinkedServerAndLoginRegisteredWithAParameterWithoutValue)
{
    const std::string tpv = f.sim->dataSource("TPV05");
    addLinkedServer(q(tpv));
    addLinkedLogin(q(tpv), QStringLiteral("vexa"), kVexaPassword);

    EXPECT_TRUE(journalHas("EXEC sp_addlinkedserver N'" + tpv + "'"));
    EXPECT_TRUE(journalHas("EXEC sp_addlinkedsrvlogin N'" + tpv + "', N'false', NULL, N'vexa', ***"));
    {
        std::lock_guard lock(f.sim->server("CENTRAL").engineLock());
        auto& logins = f.sim->server("CENTRAL").linkedLogins();
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].server, tpv);
        EXPECT_FALSE(logins[0].localLogin.has_value());
        EXPECT_FALSE(logins[0].useSelf);
        EXPECT_EQ(logins[0].remoteUser, std::optional<std::string>("vexa"));
        EXPECT_EQ(logins[0].remotePassword, std::optional<std::string>(kVexaPassword));
    }

    // The mapping works: the target server reads the till's table.
    auto rs = c->Execute(q("SELECT COUNT(*) FROM [" + tpv + "].Tienda.dbo.Cajas"));
    EXPECT_EQ(rs->Fields(0).Value.toLong(), 2);
}

TEST_F(Commands, ParametersKeepTheirTextWhateverTheSizeSaid)
{
    // A size of 0 with a value, and a value beyond ASCII.
    Command cmd;
    cmd.CommandType = adCmdStoredProc;
    cmd.CommandText = QStringLiteral("sp_addlinkedserver");
    cmd.ActiveConnection = c.get();
    cmd.AppendParameter(cmd.CreateParameter(QStringLiteral("server"), adBSTR, adParamInput, 0,
                                            QStringLiteral("TIENDA_ÑANDÚ")));
    cmd.Execute();
    EXPECT_TRUE(journalHas("EXEC sp_addlinkedserver N'TIENDA_ÑANDÚ'"));
}

TEST_F(Commands, ARefusedCallRaisesTheServersErrorAndNeedsAnOpenConnection)
{
    const std::string tpv = f.sim->dataSource("TPV05");
    addLinkedServer(q(tpv));
    platform::Error again = raised([&] { addLinkedServer(q(tpv)); });
    EXPECT_EQ(again.number(), platform::errors::kCommandFailed);
    auto entries = f.sim->server("CENTRAL").journal().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().errorNumber, 15028);
    EXPECT_EQ(again.description().toStdString(), entries.back().errorMessage);

    Command none;
    none.CommandType = adCmdStoredProc;
    none.CommandText = QStringLiteral("sp_addlinkedserver");
    EXPECT_EQ(raised([&] { none.Execute(); }).number(), platform::errors::kConnectionInvalid);
    c->Close();
    none.ActiveConnection = c.get();
    EXPECT_EQ(raised([&] { none.Execute(); }).number(), platform::errors::kConnectionInvalid);
}
