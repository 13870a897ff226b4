// Prints what sqlsim itself spends on a 1,000,000-row table: its peak memory
// (resident set, above what it held before) and the time for a SELECT of the
// whole table fetched through the FreeTDS ODBC driver, against the bytes it
// sent; and for a refresh of that table on another server, INSERT ... SELECT
// through a linked server, as the engine's copy reads it. Each sqlsim program
// given runs as a process of its own, one after the other, so that each is
// measured alone: sqlsim_memoria_bench LABEL PROGRAM [LABEL PROGRAM ...].

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kPassword = "Bench.Memoria.1";
constexpr int kRows = 1000000;

// Six tables of ten digits crossed make the million rows.
std::string seed()
{
    std::string s = "CREATE DATABASE Tienda\nGO\nUSE Tienda\nCREATE TABLE Digitos (N int NOT NULL)\n";
    for (int i = 0; i < 10; ++i) s += "INSERT INTO Digitos VALUES (" + std::to_string(i) + ")\n";
    s += "CREATE TABLE Articulos (Id int NOT NULL, Codigo varchar(20) NOT NULL, Nombre nvarchar(40) NULL, "
         "Precio money NULL, Alta datetime NULL)\n";
    return s;
}

// In steps of 10,000 rows, so that what a step leaves free is taken again by
// the next and sqlsim holds little more than the table when it is measured.
std::string fill()
{
    std::string s;
    for (int step = 0; step < kRows / 10000; ++step) {
        const std::string id = std::to_string(step * 10000) + " + a.N * 1000 + b.N * 100 + c.N * 10 + d.N";
        s += "INSERT INTO Articulos SELECT " + id + ", 'A' + CONVERT(varchar(10), " + id +
             "), N'Articulo de prueba numero ' + CONVERT(nvarchar(10), d.N), 12.5, '20240520 10:00' "
             "FROM Digitos a, Digitos b, Digitos c, Digitos d\n";
    }
    return s;
}

struct Process {
    pid_t pid = -1;
    std::map<std::string, int> ports;
};

// Starts the program on a config of two servers and reads their ports.
Process start(const std::string& program, const std::string& dir)
{
    std::ofstream(dir + "/seed.sql") << seed();
    auto named = [&](const char* name) {
        return "{\"name\": \"" + std::string(name) + "\", \"port\": 0, \"version\": \"Microsoft SQL Server 2019 (RTM) - "
               "15.0.2000.5 (X64)\", \"collation\": \"Modern_Spanish_CI_AS\", \"logins\": [{\"user\": \"sa\", "
               "\"password\": \"" + kPassword + "\"}], \"seed\": [\"seed.sql\"]}";
    };
    std::ofstream(dir + "/bench.json") << "{\"servers\": [" << named("ORIGEN") << ", " << named("DESTINO") << "]}";
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    Process p;
    p.pid = fork();
    if (p.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(program.c_str(), program.c_str(), (dir + "/bench.json").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char buf[256];
    while (p.ports.size() < 2 && std::fgets(buf, sizeof buf, lines)) {
        std::istringstream l(buf);
        std::string name, address;
        l >> name >> address;
        p.ports[name] = std::atoi(address.substr(address.find(',') + 1).c_str());
    }
    if (p.ports.size() < 2) {
        std::fprintf(stderr, "%s did not start\n", program.c_str());
        std::exit(1);
    }
    return p;
}

long statusKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Bytes this process has received on its connections to the port.
unsigned long long received(int port)
{
    unsigned long long total = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != port)
            continue;
        tcp_info info{};
        socklen_t infoLen = sizeof info;
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoLen) == 0) total += info.tcpi_bytes_received;
    }
    return total;
}

// Starts counting the peak afresh from what the process holds now.
void resetPeak(pid_t pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

class Odbc {
public:
    Odbc(int port)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        std::string cs = std::string("DRIVER=") + FREETDS_ODBC_DRIVER + ";SERVER=127.0.0.1;PORT=" + std::to_string(port) +
                         ";UID=sa;PWD=" + kPassword + ";DATABASE=Tienda;TDS_Version=7.4;ClientCharset=UTF-8";
        SQLCHAR outCs[1024];
        SQLSMALLINT outLen = 0;
        ok_ = SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)cs.c_str(), SQL_NTS, outCs, sizeof outCs, &outLen,
                                             SQL_DRIVER_NOPROMPT));
    }
    ~Odbc()
    {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    bool ok() const { return ok_; }

    // Runs sql and fetches every row of every result; the rows fetched.
    long long run(const std::string& sql)
    {
        SQLHSTMT st;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
        long long rows = 0;
        SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            SQLCHAR state[6], text[512];
            SQLINTEGER native = 0;
            SQLSMALLINT len = 0;
            SQLGetDiagRec(SQL_HANDLE_STMT, st, 1, state, &native, text, sizeof text, &len);
            std::fprintf(stderr, "failed: %s\n", text);
            rows = -1;
        } else {
            do {
                while (SQL_SUCCEEDED(SQLFetch(st))) ++rows;
            } while (SQL_SUCCEEDED(SQLMoreResults(st)));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return rows;
    }

    // The first value of the first row, as a number; -1 when there is none.
    long long value(const std::string& sql)
    {
        SQLHSTMT st;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
        SQLBIGINT v = -1;
        SQLLEN ind = 0;
        if (SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)sql.c_str(), SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(st)))
            SQLGetData(st, 1, SQL_C_SBIGINT, &v, 0, &ind);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return v;
    }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool ok_ = false;
};

struct Figures {
    double seconds = 0;
    long baseKb = 0, peakKb = 0;
    long long sent = 0, rows = 0;
};

template <typename F>
Figures measure(pid_t pid, int port, F work)
{
    Figures f;
    f.baseKb = statusKb(pid, "VmRSS");
    resetPeak(pid);
    unsigned long long before = received(port);
    auto t0 = std::chrono::steady_clock::now();
    f.rows = work();
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    f.sent = (long long)(received(port) - before);
    f.peakKb = statusKb(pid, "VmHWM");
    return f;
}

void print(const char* label, const char* what, const Figures& f, bool withSent)
{
    const double above = double(f.peakKb - f.baseKb) / 1024;
    std::printf("  %-8s %-34s %7.2f s, peak %7.1f MB above the %6.1f MB held before", label, what, f.seconds, above,
                double(f.baseKb) / 1024);
    const double sentMb = double(f.sent) / 1048576;
    if (withSent) std::printf(", %6.1f MB sent (peak / sent %.2f)", sentMb, above / sentMb);
    std::printf("%s\n", f.rows == kRows ? "" : "  WRONG ROW COUNT");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: sqlsim_memoria_bench LABEL PROGRAM [LABEL PROGRAM ...]\n");
        return 2;
    }
    std::printf("sqlsim's own memory and time on a table of %d rows (id, code, name, price, date):\n", kRows);
    std::printf("a SELECT of the whole table fetched through FreeTDS, and its refresh on another server of the\n"
                "same sqlsim (INSERT ... SELECT through a linked server, into an empty table).\n");
    for (int i = 1; i + 1 < argc; i += 2) {
        char dir[] = "/tmp/sqlsim_memoria_XXXXXX";
        if (!mkdtemp(dir)) return 1;
        Process p = start(argv[i + 1], dir);
        {
            Odbc origen(p.ports["ORIGEN"]), destino(p.ports["DESTINO"]);
            if (!origen.ok() || !destino.ok()) {
                std::fprintf(stderr, "no connection to %s\n", argv[i + 1]);
                return 1;
            }
            const long emptyKb = statusKb(p.pid, "VmRSS");
            origen.run(fill());
            std::printf("  %-8s the table takes %.1f MB in sqlsim\n", argv[i], double(statusKb(p.pid, "VmRSS") - emptyKb) / 1024);
            destino.run("EXEC sp_addlinkedserver 'ORIGEN'");
            Figures select = measure(p.pid, p.ports["ORIGEN"], [&] { return origen.run("SELECT Id, Codigo, Nombre, Precio, Alta FROM Articulos"); });
            print(argv[i], "SELECT of the whole table:", select, true);
            Figures refresh = measure(p.pid, p.ports["DESTINO"], [&] {
                destino.run("INSERT INTO Articulos SELECT Id, Codigo, Nombre, Precio, Alta FROM ORIGEN.Tienda.dbo.Articulos");
                return 0;
            });
            const long afterKb = statusKb(p.pid, "VmRSS");
            refresh.rows = destino.value("SELECT COUNT(*) FROM Articulos");
            print(argv[i], "refresh through a linked server:", refresh, false);
            std::printf("  %-8s %-34s          %7.1f MB of it still held after (the new rows)\n", argv[i], "",
                        double(afterKb - refresh.baseKb) / 1024);
        }
        kill(p.pid, SIGTERM);
        waitpid(p.pid, nullptr, 0);
        std::remove((std::string(dir) + "/seed.sql").c_str());
        std::remove((std::string(dir) + "/bench.json").c_str());
        rmdir(dir);
    }
    return 0;
}
