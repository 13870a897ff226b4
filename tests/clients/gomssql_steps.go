// The Go driver (Debian's go-mssqldb) against a sqlsim server: each step
// prints one line of what the driver gave back, or "error <step> <message>".
// The server holds the table Cajas (Id int, Nombre varchar(20)).
//
//	gomssql_steps <port> <database>   (password in SQLSIM_PASSWORD)
package main

import (
	"database/sql"
	"fmt"
	"os"
	"strings"

	_ "github.com/denisenkom/go-mssqldb"
)

func rows(r *sql.Rows) string {
	defer r.Close()
	var out []string
	for r.Next() {
		var id int
		var name string
		if err := r.Scan(&id, &name); err != nil {
			return "scan: " + err.Error()
		}
		out = append(out, fmt.Sprintf("%d,%s", id, name))
	}
	return strings.Join(out, "|")
}

func main() {
	dsn := fmt.Sprintf("server=127.0.0.1;port=%s;user id=sa;password=%s;database=%s;encrypt=disable;connection timeout=10",
		os.Args[1], os.Getenv("SQLSIM_PASSWORD"), os.Args[2])
	db, err := sql.Open("sqlserver", dsn)
	if err != nil {
		fmt.Println("error open", err)
		return
	}
	defer db.Close()
	var version string
	if err := db.QueryRow("SELECT CAST(SERVERPROPERTY('ProductVersion') AS varchar(30))").Scan(&version); err != nil {
		fmt.Println("error connect", err)
		return
	}
	fmt.Println("connect", version)
	if r, err := db.Query("SELECT Id, Nombre FROM Cajas ORDER BY Id"); err != nil {
		fmt.Println("error query", err)
	} else {
		fmt.Println("query", rows(r))
	}
	// Parameters travel in an RPC of sp_executesql; the "sqlserver" name takes them as @p1, @p2 as written.
	if r, err := db.Query("SELECT Id, Nombre FROM Cajas WHERE Id >= @p1 AND Nombre <> @p2 ORDER BY Id", 2, "nadie"); err != nil {
		fmt.Println("error params", err)
	} else {
		fmt.Println("params", rows(r))
	}
	if res, err := db.Exec("UPDATE Cajas SET Nombre = @p1 WHERE Id = @p2", "cambiada", 1); err != nil {
		fmt.Println("error update", err)
	} else {
		n, _ := res.RowsAffected()
		fmt.Println("update", n)
	}
	if _, err := db.Query("SELECT Nada FROM Cajas WHERE Id = @p1", 1); err != nil {
		fmt.Println("error missing", err)
	} else {
		fmt.Println("missing no error")
	}
	fmt.Println("done")
}
