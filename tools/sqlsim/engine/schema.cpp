#include "executor.h"

#include "server.h"

namespace sqlsim {

SqlError Executor::missingSchema(const std::string& schema)
{
    return SqlError(2760, "The specified schema name \"" + schema +
                              "\" either does not exist or you do not have permission to use it.", 16, 1);
}

void Executor::runCreateSchema(const ast::CreateSchemaStatement& st)
{
    Database& db = currentDatabase();
    checkWritable(db);
    const std::string& name = st.schema.text;
    if (db.hasSchema(name))
        throw SqlError(2714, "There is already an object named '" + name + "' in the database.", 16, 6);
    // sqlsim keeps no database users besides the fixed ones.
    if (st.owner && !equalStrings(st.owner->text, "dbo", db.collation) &&
        !equalStrings(st.owner->text, "guest", db.collation))
        throw SqlError(15151, "Cannot find the user '" + st.owner->text +
                                  "', because it does not exist or you do not have permission.", 16, 1);
    db.schemas.push_back(name);
    sendDone(0, std::nullopt);
}

} // namespace sqlsim
