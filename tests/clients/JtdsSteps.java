// The jTDS JDBC driver against a sqlsim server: each step prints one line of
// what the driver gave back, or "error <step> <number> <message>". The server
// holds the table Cajas (Id int, Nombre varchar(20)) and the procedure
// SumarCaja (@Id int, @Total int OUTPUT) before it starts.
//
//     java -cp <classes>:jtds.jar JtdsSteps <port> <database>   (password in SQLSIM_PASSWORD)

import java.sql.CallableStatement;
import java.sql.Connection;
import java.sql.DriverManager;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Savepoint;
import java.sql.Statement;
import java.sql.Types;

public class JtdsSteps {
    interface Step {
        String run() throws SQLException;
    }

    static void step(String name, Step s) {
        try {
            System.out.println(name + " " + s.run());
        } catch (SQLException e) {
            System.out.println("error " + name + " " + e.getErrorCode() + " " + e.getMessage());
        }
    }

    static String rows(ResultSet rs) throws SQLException {
        StringBuilder out = new StringBuilder();
        while (rs.next()) {
            if (out.length() > 0) out.append('|');
            out.append(rs.getInt(1)).append(',').append(rs.getString(2));
        }
        return out.toString();
    }

    public static void main(String[] args) throws Exception {
        Class.forName("net.sourceforge.jtds.jdbc.Driver");
        String url = "jdbc:jtds:sqlserver://127.0.0.1:" + args[0] + "/" + args[1] + ";tds=8.0;loginTimeout=10";
        Connection c;
        try {
            c = DriverManager.getConnection(url, "sa", System.getenv("SQLSIM_PASSWORD"));
        } catch (SQLException e) {
            System.out.println("error connect " + e.getErrorCode() + " " + e.getMessage());
            return;
        }
        final Connection conn = c;
        step("connect", () -> conn.getMetaData().getDatabaseProductVersion());
        step("query", () -> {
            try (Statement s = conn.createStatement()) {
                return rows(s.executeQuery("SELECT Id, Nombre FROM Cajas ORDER BY Id"));
            }
        });
        step("call", () -> {
            try (CallableStatement cs = conn.prepareCall("{? = call SumarCaja(?, ?)}")) {
                cs.registerOutParameter(1, Types.INTEGER);
                cs.setInt(2, 2);
                cs.registerOutParameter(3, Types.INTEGER);
                cs.execute();
                return "status=" + cs.getInt(1) + " total=" + cs.getInt(3);
            }
        });
        step("prepared", () -> {
            try (PreparedStatement ps = conn.prepareStatement("SELECT Id, Nombre FROM Cajas WHERE Id >= ? ORDER BY Id")) {
                ps.setInt(1, 2);
                String first = rows(ps.executeQuery());
                ps.setInt(1, 3);
                return first + " / " + rows(ps.executeQuery());
            }
        });
        step("metadata", () -> {
            try (PreparedStatement ps = conn.prepareStatement("SELECT Id, Nombre FROM Cajas WHERE Id = ?")) {
                java.sql.ResultSetMetaData md = ps.getMetaData();
                return md.getColumnCount() + " " + md.getColumnName(1) + ":" + md.getColumnTypeName(1) + " "
                    + md.getColumnName(2) + ":" + md.getColumnTypeName(2);
            }
        });
        step("savepoint", () -> {
            conn.setAutoCommit(false);
            try (Statement s = conn.createStatement()) {
                s.executeUpdate("INSERT Cajas VALUES (10, 'guardada')");
                Savepoint sp = conn.setSavepoint();
                s.executeUpdate("INSERT Cajas VALUES (11, 'deshecha')");
                conn.rollback(sp);
                conn.commit();
            } finally {
                conn.setAutoCommit(true);
            }
            try (Statement s = conn.createStatement()) {
                return rows(s.executeQuery("SELECT Id, Nombre FROM Cajas WHERE Id >= 10 ORDER BY Id"));
            }
        });
        step("missing", () -> {
            try (Statement s = conn.createStatement()) {
                return rows(s.executeQuery("SELECT Id, Nada FROM Cajas"));
            }
        });
        conn.close();
        System.out.println("done");
    }
}
