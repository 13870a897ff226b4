// The statements the support tool sends, each as its own batch, must parse
// into the tree the engine expects.

#include "ast_dump.h"

#include "core/error.h"

#include <gtest/gtest.h>

namespace sqlsim::ast {
namespace {

using testing::dump;
using testing::parseAndDump;
using testing::parseSingle;

struct Sample {
    const char* sql;
    const char* tree;
};

const Sample kToolStatements[] = {
    {"SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo",
     "SELECT col(Codigo), col(Host), col(Almacen), col(Descripcion) FROM TPVS ORDER BY col(Almacen), col(Codigo)"},
    {"USE VexaDis",
     "USE VexaDis"},
    {"UPDATE Articulos_ToPos SET Act2 = Act2 | 1073741824",
     "UPDATE Articulos_ToPos SET Act2 = (col(Act2) | 1073741824:int)"},
    {"SELECT @@Version",
     "SELECT @@VERSION"},
    {"IF (EXISTS(SELECT Name FROM master.dbo.sysdatabases WHERE Name = N'VexaDis_TPV')) DROP DATABASE VexaDis_TPV",
     "IF EXISTS{SELECT col(Name) FROM master.dbo.sysdatabases WHERE (col(Name) = N'VexaDis_TPV':nvarchar(11))} "
     "THEN DROP DATABASE VexaDis_TPV"},
    {"IF (NOT EXISTS(SELECT Name FROM master.sys.sysdatabases WHERE Name = N'VexaDis_TPV')) CREATE DATABASE "
     "VexaDis_TPV",
     "IF (NOT EXISTS{SELECT col(Name) FROM master.sys.sysdatabases WHERE (col(Name) = "
     "N'VexaDis_TPV':nvarchar(11))}) THEN CREATE DATABASE VexaDis_TPV"},
    {"SELECT * FROM master.sys.sysservers where srvname ='TPV01'",
     "SELECT * FROM master.sys.sysservers WHERE (col(srvname) = 'TPV01':varchar(5))"},
    {"SELECT * FROM master.dbo.sysservers where srvname ='127.0.0.1,50001'",
     "SELECT * FROM master.dbo.sysservers WHERE (col(srvname) = '127.0.0.1,50001':varchar(15))"},
    {"SELECT Table_Name FROM Information_Schema.Tables WHERE NOT Table_Name like 'TPV%%' AND NOT Table_Name IN "
     "('Agentes','Tarjetas','Vales','Empresas','Empresas_Ejercicios','Igic_Tipos','Empresas_Parametros' "
     ",'Empresas_Parametros_Valores','Empresas_ParametrosGrp','Empresas_ParametrosVListas','RecargaMoviles_Operado"
     "ras','RecargaMoviles_Articulos' "
     ",'Almacenes','Datafonos','Arqueos_ParamContabilidad_Ingresos','Tarjetas','Articulos_TRegalo', "
     "'Reservas_Lineas','Reservas_Historico','Contador_Vales', "
     "'Regularizaciones_Almacen','Regularizaciones_Almacen_Lineas') AND NOT Table_Name like 'SYS%%' AND NOT "
     "Table_Name like '[_]%'",
     "SELECT col(Table_Name) FROM Information_Schema.Tables WHERE ((((NOT (col(Table_Name) LIKE "
     "'TPV%%':varchar(5))) AND (NOT (col(Table_Name) IN ['Agentes':varchar(7), 'Tarjetas':varchar(8), "
     "'Vales':varchar(5), 'Empresas':varchar(8), 'Empresas_Ejercicios':varchar(19), 'Igic_Tipos':varchar(10), "
     "'Empresas_Parametros':varchar(19), 'Empresas_Parametros_Valores':varchar(27), "
     "'Empresas_ParametrosGrp':varchar(22), 'Empresas_ParametrosVListas':varchar(26), "
     "'RecargaMoviles_Operadoras':varchar(25), 'RecargaMoviles_Articulos':varchar(24), 'Almacenes':varchar(9), "
     "'Datafonos':varchar(9), 'Arqueos_ParamContabilidad_Ingresos':varchar(34), 'Tarjetas':varchar(8), "
     "'Articulos_TRegalo':varchar(17), 'Reservas_Lineas':varchar(15), 'Reservas_Historico':varchar(18), "
     "'Contador_Vales':varchar(14), 'Regularizaciones_Almacen':varchar(24), "
     "'Regularizaciones_Almacen_Lineas':varchar(31)]))) AND (NOT (col(Table_Name) LIKE 'SYS%%':varchar(5)))) AND "
     "(NOT (col(Table_Name) LIKE '[_]%':varchar(4))))"},
    {"SELECT Table_Name FROM Information_Schema.Tables WHERE NOT Table_Name like 'SYS%%' AND NOT Table_Name like "
     "'[_]%'",
     "SELECT col(Table_Name) FROM Information_Schema.Tables WHERE ((NOT (col(Table_Name) LIKE "
     "'SYS%%':varchar(5))) AND (NOT (col(Table_Name) LIKE '[_]%':varchar(4))))"},
    {"SELECT table_name FROM Information_Schema.Tables WHERE table_name ='Articulos'",
     "SELECT col(table_name) FROM Information_Schema.Tables WHERE (col(table_name) = 'Articulos':varchar(9))"},
    {"SELECT * INTO [VexaDis_TPV].dbo.[Articulos] FROM [TPV01].VexaDis_TPV.dbo.[Articulos] WHERE 1=2",
     "SELECT * INTO [VexaDis_TPV].dbo.[Articulos] FROM [TPV01].VexaDis_TPV.dbo.[Articulos] WHERE (1:int = 2:int)"},
    {"SELECT COLUMN_NAME, (SELECT columnproperty (object_id ('dbo.TPV_Tickets' ),Column_name, 'IsIdentity')) AS "
     "IsIdentity FROM Information_Schema.Columns WHERE table_name='TPV_Tickets' AND COLUMN_NAME COLLATE "
     "Modern_Spanish_CI_AS IN  ( SELECT COLUMN_NAME COLLATE Modern_Spanish_CI_AS  FROM "
     "[CENTRAL].VexaDis.Information_Schema.Columns WHERE table_name='TPV_Tickets')",
     "SELECT col(COLUMN_NAME), {SELECT COLUMNPROPERTY(OBJECT_ID('dbo.TPV_Tickets':varchar(15)), "
     "col(Column_name), 'IsIdentity':varchar(10))} AS IsIdentity FROM Information_Schema.Columns WHERE "
     "((col(table_name) = 'TPV_Tickets':varchar(11)) AND ((col(COLUMN_NAME) COLLATE Modern_Spanish_CI_AS) IN "
     "{SELECT (col(COLUMN_NAME) COLLATE Modern_Spanish_CI_AS) FROM [CENTRAL].VexaDis.Information_Schema.Columns "
     "WHERE (col(table_name) = 'TPV_Tickets':varchar(11))}))"},
    {"SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity')) AS "
     "IsIdentity FROM Information_Schema.Columns  WHERE Table_Name='Articulos'",
     "SELECT col(Column_name), {SELECT COLUMNPROPERTY(OBJECT_ID('dbo.Articulos':varchar(13)), col(Column_name), "
     "'IsIdentity':varchar(10))} AS IsIdentity FROM Information_Schema.Columns WHERE (col(Table_Name) = "
     "'Articulos':varchar(9))"},
    {"SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity')) AS "
     "IsIdentity, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsComputed')) AS "
     "IsComputed, DATA_TYPE FROM Information_Schema.Columns  WHERE Table_Name='Articulos'",
     "SELECT col(Column_name), {SELECT COLUMNPROPERTY(OBJECT_ID('dbo.Articulos':varchar(13)), col(Column_name), "
     "'IsIdentity':varchar(10))} AS IsIdentity, {SELECT COLUMNPROPERTY(OBJECT_ID('dbo.Articulos':varchar(13)), "
     "col(Column_name), 'IsComputed':varchar(10))} AS IsComputed, col(DATA_TYPE) FROM Information_Schema.Columns "
     "WHERE (col(Table_Name) = 'Articulos':varchar(9))"},
    {"TRUNCATE TABLE VexaDis_TPV.dbo.Articulos",
     "TRUNCATE VexaDis_TPV.dbo.Articulos"},
    {"SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos",
     "SELECT COUNT(*) FROM VexaDis_TPV.dbo.Articulos"},
    {" SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos ON",
     "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos ON"},
    {"INSERT INTO VexaDis_TPV.dbo.Articulos ( Codigo, Descripcion, Precio) SELECT  Codigo, Descripcion, Precio "
     "FROM [TPV01].[VexaDis_TPV].dbo.[Articulos] ",
     "INSERT VexaDis_TPV.dbo.Articulos (Codigo,Descripcion,Precio) SELECT col(Codigo), col(Descripcion), "
     "col(Precio) FROM [TPV01].[VexaDis_TPV].dbo.[Articulos]"},
    {"SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF",
     "SET IDENTITY_INSERT VexaDis_TPV.dbo.Articulos OFF"},
    {"INSERT INTO VexaDis_TPV.dbo.TPV_Tickets ( Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha) SELECT  "
     "Cod_Empresa, Cod_Almacen, Caja, Codigo, Fecha FROM [CENTRAL].[VexaDis].dbo.[TPV_Tickets]  WHERE "
     "Cod_Empresa = 1 AND Cod_Almacen =2 AND Caja =3 AND Fecha >=getDate()-7",
     "INSERT VexaDis_TPV.dbo.TPV_Tickets (Cod_Empresa,Cod_Almacen,Caja,Codigo,Fecha) SELECT col(Cod_Empresa), "
     "col(Cod_Almacen), col(Caja), col(Codigo), col(Fecha) FROM [CENTRAL].[VexaDis].dbo.[TPV_Tickets] WHERE "
     "((((col(Cod_Empresa) = 1:int) AND (col(Cod_Almacen) = 2:int)) AND (col(Caja) = 3:int)) AND (col(Fecha) >= "
     "(GETDATE() - 7:int)))"},
    {"sp_configure 'allow updates', 1 reconfigure with override ",
     "EXEC sp_configure 'allow updates':varchar(13), 1:int ; RECONFIGURE WITH OVERRIDE"},
    {"UPDATE sysdatabases set status = status | -32768 WHERE name = 'VexaDis_TPV'",
     "UPDATE sysdatabases SET status = (col(status) | (-32768:int)) WHERE (col(name) = 'VexaDis_TPV':varchar(11))"},
    {"ALTER DATABASE VexaDis_TPV SET EMERGENCY",
     "ALTER DATABASE VexaDis_TPV SET EMERGENCY"},
    {"DROP DATABASE VexaDis_TPV",
     "DROP DATABASE VexaDis_TPV"},
    {"CREATE DATABASE VexaDis_TPV",
     "CREATE DATABASE VexaDis_TPV"},
    {"TRUNCATE TABLE VexaDis_TPV.dbo.TPV_Init",
     "TRUNCATE VexaDis_TPV.dbo.TPV_Init"},
    {"SELECT NroCaja FROM TPV_Init",
     "SELECT col(NroCaja) FROM TPV_Init"},
    {"INSERT INTO VexaDis_TPV.dbo.TPV_Init SELECT * FROM [TPV01].[VexaDis_TPV].dbo.[TPV_Init]",
     "INSERT VexaDis_TPV.dbo.TPV_Init SELECT * FROM [TPV01].[VexaDis_TPV].dbo.[TPV_Init]"},
    {"SELECT * INTO [VexaDis_TPV].dbo.[TPV_Init] FROM [TPV01].[VexaDis_TPV].dbo.[TPV_Init]",
     "SELECT * INTO [VexaDis_TPV].dbo.[TPV_Init] FROM [TPV01].[VexaDis_TPV].dbo.[TPV_Init]"},
    {"UPDATE TPV_Init SET Almacen =2, NroCaja = -1",
     "UPDATE TPV_Init SET Almacen = 2:int, NroCaja = (-1:int)"},
    {"SELECT * INTO VexaMODA.dbo.TPV_Control FROM [TPV01].VexaMODA.dbo.TPV_Control WHERE 1=2",
     "SELECT * INTO VexaMODA.dbo.TPV_Control FROM [TPV01].VexaMODA.dbo.TPV_Control WHERE (1:int = 2:int)"},
    {"INSERT INTO VexaMODA.dbo.TPV_Contador_Ticket_Caja (Fecha, Codigo) SELECT '01/01/2026', MAX(Codigo) FROM "
     "[CENTRAL].[VexaDis].dbo.TPV_Tickets WHERE YEAR(fecha) = 2026 AND Caja = 3 HAVING ISNULL(MAX(Codigo),0)>0",
     "INSERT VexaMODA.dbo.TPV_Contador_Ticket_Caja (Fecha,Codigo) SELECT '01/01/2026':varchar(10), "
     "MAX(col(Codigo)) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets WHERE ((YEAR(col(fecha)) = 2026:int) AND "
     "(col(Caja) = 3:int)) HAVING (ISNULL(MAX(col(Codigo)), 0:int) > 0:int)"},
    {"INSERT INTO VexaMODA.dbo.TPV_Control (Cajero, Control) SELECT Cajero, Control FROM "
     "[CENTRAL].[VexaDis].dbo.TPV_control WHERE Cod_ejercicio = 2026 AND Caja = 3",
     "INSERT VexaMODA.dbo.TPV_Control (Cajero,Control) SELECT col(Cajero), col(Control) FROM "
     "[CENTRAL].[VexaDis].dbo.TPV_control WHERE ((col(Cod_ejercicio) = 2026:int) AND (col(Caja) = 3:int))"},
    {"TRUNCATE TABLE VexaMODA.dbo.Contador_Vales",
     "TRUNCATE VexaMODA.dbo.Contador_Vales"},
    {"INSERT INTO VexaMODA.dbo.Contador_Vales (Cod_Ejercicio, Codigo) SELECT 2026, "
     "SUBSTRING(CONVERT(VARCHAR,MAX(Num_Vale)),1,12) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets_Vales WHERE "
     "Cod_Empresa = 1 AND Cod_Almacen = 2 AND Caja = 3 AND  Year(fecha)= 2026 AND Importe < 0 HAVING "
     "ISNULL(Max(Num_Vale),'') <> ''",
     "INSERT VexaMODA.dbo.Contador_Vales (Cod_Ejercicio,Codigo) SELECT 2026:int, SUBSTRING(CONVERT(varchar(30)?, "
     "MAX(col(Num_Vale))), 1:int, 12:int) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets_Vales WHERE "
     "(((((col(Cod_Empresa) = 1:int) AND (col(Cod_Almacen) = 2:int)) AND (col(Caja) = 3:int)) AND "
     "(YEAR(col(fecha)) = 2026:int)) AND (col(Importe) < 0:int)) HAVING (ISNULL(MAX(col(Num_Vale)), "
     "'':varchar(0)) <> '':varchar(0))"},
    {"INSERT INTO TPV_Contador_Ticket_Caja SELECT '01/01/'+CONVERT(VARCHAR,2026), MAX(Codigo) FROM "
     "[CENTRAL].[VexaDis].dbo.TPV_Tickets  WHERE YEAR(fecha) = 2026 and caja = 3 HAVING ISNULL(MAX(Codigo),0)>0",
     "INSERT TPV_Contador_Ticket_Caja SELECT ('01/01/':varchar(6) + CONVERT(varchar(30)?, 2026:int)), "
     "MAX(col(Codigo)) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets WHERE ((YEAR(col(fecha)) = 2026:int) AND "
     "(col(caja) = 3:int)) HAVING (ISNULL(MAX(col(Codigo)), 0:int) > 0:int)"},
    {"INSERT INTO TPV_Control (cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control) SELECT "
     "cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control FROM [CENTRAL].[VexaDis].dbo.tpv_control  "
     "WHERE Cod_ejercicio = 2026 and Caja = 3",
     "INSERT TPV_Control (cod_empresa,cod_almacen,cod_ejercicio,caja,cajero,control) SELECT col(cod_empresa), "
     "col(cod_almacen), col(cod_ejercicio), col(caja), col(cajero), col(control) FROM "
     "[CENTRAL].[VexaDis].dbo.tpv_control WHERE ((col(Cod_ejercicio) = 2026:int) AND (col(Caja) = 3:int))"},
    {"INSERT INTO TPV_ControlCaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control) SELECT cod_empresa, "
     "cod_almacen, cod_ejercicio, caja, control FROM [CENTRAL].[VexaDis].dbo.TPV_Controlcaja  WHERE "
     "cod_ejercicio = 2026 and Caja = 3",
     "INSERT TPV_ControlCaja (cod_empresa,cod_almacen,cod_ejercicio,caja,control) SELECT col(cod_empresa), "
     "col(cod_almacen), col(cod_ejercicio), col(caja), col(control) FROM [CENTRAL].[VexaDis].dbo.TPV_Controlcaja "
     "WHERE ((col(cod_ejercicio) = 2026:int) AND (col(Caja) = 3:int))"},
    {"SELECT Codigo FROM TPV_Contador_Ticket_Caja WHERE Cod_Ejercicio =2026",
     "SELECT col(Codigo) FROM TPV_Contador_Ticket_Caja WHERE (col(Cod_Ejercicio) = 2026:int)"},
    {" SELECT MAX(Codigo) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets  WHERE YEAR(fecha) = 2026 and Caja = 3 HAVING "
     "ISNULL(MAX(Codigo),0)>0",
     "SELECT MAX(col(Codigo)) FROM [CENTRAL].[VexaDis].dbo.TPV_Tickets WHERE ((YEAR(col(fecha)) = 2026:int) AND "
     "(col(Caja) = 3:int)) HAVING (ISNULL(MAX(col(Codigo)), 0:int) > 0:int)"},
    {"SELECT Codigo FROM TPV_Control WHERE Cod_Ejercicio =2026 AND Caja = 3",
     "SELECT col(Codigo) FROM TPV_Control WHERE ((col(Cod_Ejercicio) = 2026:int) AND (col(Caja) = 3:int))"},
    {" SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control FROM "
     "[CENTRAL].[VexaDis].dbo.tpv_control  WHERE Cod_Ejercicio = 2026 and Caja = 3",
     "SELECT col(cod_empresa), col(cod_almacen), col(cod_ejercicio), col(caja), col(cajero), col(control) FROM "
     "[CENTRAL].[VexaDis].dbo.tpv_control WHERE ((col(Cod_Ejercicio) = 2026:int) AND (col(Caja) = 3:int))"},
};

void PrintTo(const Sample& c, std::ostream* os) { *os << c.sql; }

class ToolStatementTest : public ::testing::TestWithParam<Sample> {};

TEST_P(ToolStatementTest, ParsesIntoExpectedTree)
{
    EXPECT_EQ(parseAndDump(GetParam().sql), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(StatementsSql, ToolStatementTest, ::testing::ValuesIn(kToolStatements));

// The tool sends these to tills of every release, SQL Server 2000 included,
// except SET EMERGENCY: a 2000 gets the status bit in sysdatabases instead.
TEST_P(ToolStatementTest, ParsesInTheDialectOfSqlServer2000)
{
    const std::string sql = GetParam().sql;
    if (sql.find(" SET EMERGENCY") != std::string::npos)
        EXPECT_THROW(parseBatch(sql, 1, Dialect{8}), SqlError);
    else
        EXPECT_NO_THROW(parseBatch(sql, 1, Dialect{8}));
}

// A statement cut short or with one character replaced must fail with a
// SqlError, never with another exception or a crash.
TEST(ToolStatementDetails, DamagedStatementsFailCleanly)
{
    const std::string noise = "()',.[]\"-*/=@N";
    for (const Sample& sample : kToolStatements) {
        std::string sql = sample.sql;
        for (size_t n = 0; n < sql.size(); ++n) {
            std::string mutated = sql;
            mutated[n] = noise[n % noise.size()];
            for (const std::string& variant : {sql.substr(0, n), mutated}) {
                try {
                    parseBatch(variant, 1);
                } catch (const SqlError&) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what() << " for: " << variant;
                }
            }
        }
    }
}

TEST(ToolStatementDetails, FourPartNameFillsEveryPart)
{
    auto s = parseSingle<SelectStatement>("SELECT * FROM [TPV01].VexaDis_TPV.dbo.[Articulos]");
    ASSERT_TRUE(s);
    const ObjectName& n = s->select->from.at(0)->name;
    EXPECT_EQ(n.parts, 4);
    ASSERT_TRUE(n.server && n.database && n.schema);
    EXPECT_EQ(n.server->text, "TPV01");
    EXPECT_TRUE(n.server->delimited);
    EXPECT_EQ(n.database->text, "VexaDis_TPV");
    EXPECT_FALSE(n.database->delimited);
    EXPECT_EQ(n.schema->text, "dbo");
    EXPECT_EQ(n.object.text, "Articulos");
    EXPECT_TRUE(n.object.delimited);
    EXPECT_EQ(n.written, "[TPV01].VexaDis_TPV.dbo.[Articulos]");
}

TEST(ToolStatementDetails, ShorterNamesFillFromTheObjectBackwards)
{
    auto two = parseSingle<TruncateStatement>("TRUNCATE TABLE dbo.Articulos");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->table.parts, 2);
    EXPECT_FALSE(two->table.server);
    EXPECT_FALSE(two->table.database);
    ASSERT_TRUE(two->table.schema);
    EXPECT_EQ(two->table.schema->text, "dbo");

    auto skipped = parseSingle<TruncateStatement>("TRUNCATE TABLE VexaDis..Articulos");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->table.parts, 3);
    ASSERT_TRUE(skipped->table.schema && skipped->table.database);
    EXPECT_EQ(skipped->table.schema->text, "");
    EXPECT_EQ(skipped->table.database->text, "VexaDis");
    EXPECT_EQ(skipped->table.written, "VexaDis..Articulos");
}

TEST(ToolStatementDetails, BareProcedureCallThenReconfigureAreTwoStatements)
{
    auto batch = parseBatch("sp_configure 'allow updates', 1 reconfigure with override ", 3);
    ASSERT_EQ(batch.size(), 2u);
    auto exec = std::dynamic_pointer_cast<ExecStatement>(batch[0]);
    ASSERT_TRUE(exec);
    EXPECT_EQ(exec->procedure.object.text, "sp_configure");
    ASSERT_EQ(exec->args.size(), 2u);
    EXPECT_EQ(exec->args[0].value->literal.asString(), "allow updates");
    EXPECT_EQ(exec->args[1].value->literal.asInt64(), 1);
    auto reconfigure = std::dynamic_pointer_cast<ReconfigureStatement>(batch[1]);
    ASSERT_TRUE(reconfigure);
    EXPECT_TRUE(reconfigure->withOverride);
}

TEST(ToolStatementDetails, ConvertWithoutLengthLeavesItToTheEngine)
{
    auto s = parseSingle<SelectStatement>("SELECT CONVERT(VARCHAR,2026), CONVERT(VARCHAR(4),2026)");
    ASSERT_TRUE(s);
    const Expr& bare = *s->select->items.at(0).expr;
    EXPECT_TRUE(bare.isConvert);
    EXPECT_FALSE(bare.castLengthGiven);
    EXPECT_EQ(bare.castType.kind, TypeKind::VarChar);
    const Expr& sized = *s->select->items.at(1).expr;
    EXPECT_TRUE(sized.castLengthGiven);
    EXPECT_EQ(sized.castType.length, 4);
}

TEST(ToolStatementDetails, SubqueryItemKeepsItsAliasAndText)
{
    auto s = parseSingle<SelectStatement>(
        "SELECT Column_name, (SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity')) "
        "AS IsIdentity FROM Information_Schema.Columns");
    ASSERT_TRUE(s);
    const SelectItem& item = s->select->items.at(1);
    EXPECT_EQ(item.alias, "IsIdentity");
    EXPECT_EQ(item.expr->kind, ExprKind::Subquery);
    EXPECT_EQ(item.expr->text, "(SELECT columnproperty (object_id ('dbo.Articulos' ),Column_name, 'IsIdentity'))");
    EXPECT_EQ(s->select->items.at(0).expr->text, "Column_name");
}

} // namespace
} // namespace sqlsim::ast
