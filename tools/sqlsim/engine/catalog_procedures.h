#pragma once

// The catalog procedures ODBC and JDBC drivers call for metadata, with the
// result columns SQL Server gives them.

#include "../tds/endpoint.h"

#include <vector>

namespace sqlsim {

class Executor;

// sp_tables @table_name, @table_owner, @table_qualifier, @table_type, @fUsePattern:
// the user tables and views, when the call names a table or asks for 'TABLE'
// (and 'VIEW') only; any wider call would list system objects sqlsim does
// not keep, and is refused as not supported.
void tablesProcedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
// sp_pkeys @table_name, @table_owner, @table_qualifier: the primary key's columns in key order.
void primaryKeysProcedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
// sp_fkeys @pktable_name, @pktable_owner, @pktable_qualifier, @fktable_name,
// @fktable_owner, @fktable_qualifier: the columns of each foreign key that
// points at the first table or is held by the second (one of them given).
void foreignKeysProcedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
// sp_columns @table_name, @table_owner, @table_qualifier, @column_name, @ODBCVer,
// @fUsePattern (2005 on): each column of the tables and views named, in ODBC's terms.
void columnsProcedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
// sp_datatype_info @data_type, @ODBCVer: the types of the release, or those of one ODBC code.
void datatypeInfoProcedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
// sp_datatype_info_90 (2005 on) and _100 (2008 on), which the drivers of those
// releases call: xml, and then 2008's date types, by their own ODBC codes.
void datatypeInfo90Procedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
void datatypeInfo100Procedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);
// sp_server_info @attribute_id: what the server tells ODBC of itself.
void serverInfoProcedure(Executor& ex, std::vector<Value>& args, const std::vector<RpcParam>& given);

} // namespace sqlsim
