// Tables the run creates on the target take the source's definition, read
// from the source's own catalog on a connection of the engine's: a structure
// copy through the linked server (SELECT * INTO ... WHERE 1=2) would leave a
// computed column a plain one and drop the identity, the keys, the defaults,
// the checks and the indexes.

#include "clsdbvexamoda.h"

#include "lote.h"
#include "nombres.h"
#include "platform/db/recordset.h"

using namespace nombres;

const DefinicionOrigen* clsDBVexaMODA::Definiciones()
{
    const QString de = ruta().srvOrigen + QLatin1Char('\n') + ruta().dbOrigen;
    if (!mDefinicionesLeidas || mDefinicionesDe != de) {
        mDefinicionesLeidas = true;
        mDefinicionesDe = de;
        mDefiniciones.reset();
        try {
            auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
            const bool es2000 = ObtenerVersionServidor(*origen) == QStringLiteral("2000");
            mDefiniciones = DefinicionOrigen::leer(*origen, es2000);
            origen->Close();
        } catch (const platform::Error&) {
            // Each table then comes from the structure copy, and its line says so.
        }
    }
    return mDefiniciones ? &*mDefiniciones : nullptr;
}

// Asked of the server, not of the catalog the loop read: whether a CREATE that failed left the table.
bool clsDBVexaMODA::ExisteEnDestino(const QString& tabla)
{
    auto rs = ConexionDestino()->Execute(QStringLiteral("SELECT OBJECT_ID('%1')").arg(comillas(tablaDestino(tabla))), nullptr,
                                         platform::db::adOptionUnspecified);
    const bool existe = !rs->Eof() && !rs->Fields(0).Value.isNull();
    rs->Close();
    return existe;
}

bool clsDBVexaMODA::CrearComoOrigen(const QString& tabla, const QString& copiaEstructura, QString& ultimoSQL, bool deDbo)
{
    const DefinicionOrigen* definiciones = deDbo ? Definiciones() : nullptr;
    const DefinicionOrigen::Tabla* definicion = definiciones ? definiciones->tabla(tabla) : nullptr;
    if (definicion) {
        const QString destino = tablaDestino(tabla);
        // The table and its indexes in one batch, so that a table costs one round trip more than a structure copy only
        // when it has foreign keys.
        Lote lote;
        lote.agregar(DefinicionOrigen::creacion(*definicion, destino), Lote::SinResultado);
        for (const QString& indice : DefinicionOrigen::indices(*definicion, destino)) lote.agregar(indice, Lote::SinResultado);
        bool creada = false;
        try {
            ultimoSQL = lote.texto();
            Ejecutar(ultimoSQL);
            creada = true;
        } catch (const platform::Error& e) {
            // A target of another release may refuse what the source has (PERSISTED, (max) types on 2000); a table
            // that is there failed at one of its indexes, which is reported while the table is kept.
            creada = ExisteEnDestino(tabla);
            if (creada) avisarError(tabla, QStringLiteral("No se pudo crear un índice de la tabla: ") + e.description());
        }
        if (creada) {
            mTablasCreadas << tabla;
            return true;
        }
    }
    if (copiaEstructura.isEmpty()) return false;
    ultimoSQL = copiaEstructura;
    Ejecutar(copiaEstructura);
    mSinDefinicion << tabla;
    return false;
}

// After the last table of the loop: a key whose rows do not hold is left out and reported.
void clsDBVexaMODA::CrearClavesExternas(const QStringList& tablas)
{
    if (mTablasCreadas.isEmpty() || !mDefiniciones) return;
    for (const DefinicionOrigen::ClaveExterna& clave : mDefiniciones->clavesExternas()) {
        if (!mTablasCreadas.contains(clave.tabla, Qt::CaseInsensitive) || !tablas.contains(clave.referenciada, Qt::CaseInsensitive))
            continue;
        try {
            Ejecutar(DefinicionOrigen::claveExterna(clave, tablaDestino(clave.tabla), QStringLiteral("dbo.") + suelto(clave.referenciada)));
        } catch (const platform::Error& e) {
            avisarError(clave.tabla, QStringLiteral("No se pudo crear la clave externa ") + clave.nombre + QStringLiteral(": ") +
                                         e.description());
        }
    }
}
